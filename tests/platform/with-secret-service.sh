#!/usr/bin/env bash
# Runs a program (with its arguments) inside a session bus of its own, where gnome-keyring-daemon
# serves the Secret Service from an unlocked keyring in a temporary home. Fails with a message
# saying what is missing when it cannot set that up (waiting at most 30 s for the daemon).
set -euo pipefail

fail() { echo "with-secret-service: $*" >&2; exit 1; }

for tool in dbus-run-session gdbus gnome-keyring-daemon secret-tool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done
[ $# -gt 0 ] || fail "usage: $0 <program> [arguments...]"

if [ -z "${VENDRAL_TEST_KEYRING_HOME:-}" ]; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  VENDRAL_TEST_KEYRING_HOME=$home dbus-run-session -- "$0" "$@"
  exit
fi

# Inside the new session bus.
home=$VENDRAL_TEST_KEYRING_HOME
export VENDRAL_TEST_KEYRING_HOME HOME=$home
export XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_DATA_HOME/keyrings" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

keyring_pid=
stop_keyring() {
  # A test may have stopped it; a stopped daemon would not notice that the bus has gone.
  [ -z "$keyring_pid" ] || { kill -CONT "$keyring_pid"; kill "$keyring_pid"; wait "$keyring_pid"; } 2>/dev/null || true
}
trap stop_keyring EXIT

printf 'test-password' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$home/keyring.log" 2>&1 &
keyring_pid=$!
timeout 40 gdbus wait --session --timeout 30 org.freedesktop.secrets >/dev/null 2>&1 \
  || fail "gnome-keyring-daemon did not take org.freedesktop.secrets on the session bus: $(cat "$home/keyring.log")"

"$@"
