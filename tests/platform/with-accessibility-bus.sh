#!/usr/bin/env bash
# Runs a program (with its arguments) inside a session bus of its own on which at-spi2-core's
# launcher has started the accessibility bus, so that Qt applications started with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 publish their accessibility trees there. Needs an X display
# (run under xvfb-run). Fails with a message saying what is missing when it cannot set that up.
# With VENDRAL_TEST_ACCESSIBILITY_BUS=1 the session bus it runs in is already a private one (as
# with-secret-service.sh starts), and the accessibility bus joins that one.
set -euo pipefail

fail() { echo "with-accessibility-bus: $*" >&2; exit 1; }

launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-run-session gdbus "$launcher"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done
[ $# -gt 0 ] || fail "usage: $0 <program> [arguments...]"

if [ -z "${VENDRAL_TEST_ACCESSIBILITY_BUS:-}" ]; then
  VENDRAL_TEST_ACCESSIBILITY_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

# Inside the new session bus.
log=$(mktemp)
launcher_pid=
stop_launcher() {
  [ -z "$launcher_pid" ] || { kill "$launcher_pid"; wait "$launcher_pid"; } 2>/dev/null || true
  rm -f "$log"
}
trap stop_launcher EXIT

"$launcher" --launch-immediately >"$log" 2>&1 &
launcher_pid=$!
timeout 40 gdbus wait --session --timeout 30 org.a11y.Bus >/dev/null 2>&1 \
  || fail "the accessibility bus launcher did not take org.a11y.Bus: $(cat "$log")"

"$@"
