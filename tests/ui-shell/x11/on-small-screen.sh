#!/usr/bin/env bash
# Runs a test program (with its arguments) on an X server of its own whose one screen is
# 1366 x 768, the size of many laptops' screens, too small for the shell's windows at their usual
# size. The server picks a free display number itself and says which once it takes connections.
set -euo pipefail

fail() { echo "on-small-screen: $*" >&2; exit 1; }

command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/setup installs it)"
[ $# -gt 0 ] || fail "usage: $0 <program> [arguments...]"

here=$(dirname "$0")
folder=$(mktemp -d)
server=
stop() {
  [ -z "$server" ] || { kill "$server"; wait "$server"; } 2>/dev/null || true
  rm -rf "$folder"
}
trap stop EXIT

mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/server.log" &
server=$!
read -r display <"$folder/display" || true
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$folder/server.log")"

status=0
DISPLAY=:$display "$here/../../support/without-strict-string-checks.sh" "$@" || status=$?
exit "$status"
