#!/usr/bin/env bash
# The README's microphone recipe runs the program under bench/with-virtual-microphone.sh. Starts
# the single-instance probe there, as that recipe starts `vendral`, and then again from the same
# session outside the wrapper, as a user starts it a second time: the later one must find the
# first and hand over rather than run beside it, while the first's sound clients reach the
# virtual microphone. Exits 77 (skipped) when the wrapper's tools are not installed.
#   check-virtual-microphone-hand-over.sh <source dir> <single-instance probe>
set -euo pipefail
source_dir=$1 probe=$2

fail() { echo "check-virtual-microphone-hand-over: $*" >&2; exit 1; }

for tool in pulseaudio pactl pacat sox; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup installs it)"; exit 77; }
done

scratch=$(mktemp -d)
export XDG_RUNTIME_DIR=$scratch/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
wrapper=
stop() {
  # Ending the probe ends the wrapper, which then stops its sound server.
  if [ -s "$scratch/first.pid" ]; then kill "$(cat "$scratch/first.pid")" 2>/dev/null || true; fi
  if [ -n "$wrapper" ]; then wait "$wrapper" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap stop EXIT

# Waits until the first instance printed a line matching `pattern`, for as long as it runs.
wait_for_first() {
  for _ in $(seq 600); do
    grep -q "$1" "$scratch/first.out" && return 0
    kill -0 "$wrapper" 2>/dev/null || break
    sleep 0.1
  done
  fail "the first instance did not print '$1': $(cat "$scratch/first.out" "$scratch/first.err")"
}

"$source_dir/bench/with-virtual-microphone.sh" sh -c 'pactl get-default-source && echo $$ >"$1" && exec "$2"' \
  sh "$scratch/first.pid" "$probe" >"$scratch/first.out" 2>"$scratch/first.err" &
wrapper=$!
wait_for_first '^listening '
[ "$(head -n 1 "$scratch/first.out")" = virtmic ] \
  || fail "the wrapper's clients do not find the virtual microphone: $(cat "$scratch/first.out")"
[ "$(sed -n 's/^listening //p' "$scratch/first.out")" = "$XDG_RUNTIME_DIR/vendral-instance" ] \
  || fail "the first instance does not listen in the session's runtime folder: $(cat "$scratch/first.out")"

second=$("$probe") || fail "the second start failed"
[ "$second" = forwarded ] || fail "the second start did not hand over to the first: $second"
wait_for_first '^reopen$'
