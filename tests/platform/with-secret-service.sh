#!/usr/bin/env bash
# Runs a program (with its arguments) inside a session bus of its own, where gnome-keyring-daemon
# serves the Secret Service from an unlocked keyring in a temporary home. Fails at once, saying
# what is missing, when it cannot set that up.
set -euo pipefail

fail() { echo "with-secret-service: $*" >&2; exit 1; }

for tool in dbus-run-session dbus-send gnome-keyring-daemon secret-tool; do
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
  [ -z "$keyring_pid" ] || { kill -CONT "$keyring_pid"; kill "$keyring_pid"; } 2>/dev/null || true
}
trap stop_keyring EXIT

keyring_env=$(printf 'test-password' | timeout 30 gnome-keyring-daemon --unlock --components=secrets --daemonize) \
  || fail "gnome-keyring-daemon did not start"
eval "$keyring_env"
keyring_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null | awk '/uint32/ {print $2}') \
  || true
[ -n "$keyring_pid" ] || fail "gnome-keyring-daemon does not serve org.freedesktop.secrets on the session bus"

"$@"
