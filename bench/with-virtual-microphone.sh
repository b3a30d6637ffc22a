#!/usr/bin/env bash
# Runs a program against a private PulseAudio server whose default input is a virtual microphone
# hearing a steady 440 Hz tone at half scale: a null output "virt", the microphone "virtmic"
# ("VirtualMic") remapped from its monitor, and the tone played into "virt" before the program
# starts. The server and the tone stop when the program ends, however it ends. The server keeps
# its socket and pid file in a folder of its own, and only the sound clients are pointed at it:
# the program's runtime folder (XDG_RUNTIME_DIR) stays the user's, so a `vendral` started later
# from another shell still finds this one there and hands over to it instead of running beside it.
#   bench/with-virtual-microphone.sh <program> [arguments]
# e.g. bench/with-virtual-microphone.sh build/release/bench/bench_capture_start
# Needs pulseaudio, pactl, pacat (pulseaudio-utils) and sox; scripts/setup installs them.
set -euo pipefail
(($# > 0)) || { echo "usage: $0 <program> [arguments]" >&2; exit 2; }
for tool in pulseaudio pactl pacat sox; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

server_folder=$(mktemp -d)
player=
cleanup() {
  if [[ -n $player ]]; then kill "$player" 2>/dev/null || true; fi
  if [[ -f $server_folder/pid ]]; then
    local server
    server=$(cat "$server_folder/pid")
    kill "$server" 2>/dev/null || true
    # The server writes into the folder while it shuts down; it goes once the server is gone.
    for _ in $(seq 50); do
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -rf "$server_folder"
}
trap cleanup EXIT

PULSE_RUNTIME_PATH=$server_folder pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
  --load=module-native-protocol-unix --load="module-null-sink sink_name=virt" --load=module-always-sink
# Every libpulse client (pactl, pacat, the program) takes the server named here over any other.
export PULSE_SERVER=unix:$server_folder/native
pactl load-module module-remap-source master=virt.monitor source_name=virtmic \
  source_properties=device.description=VirtualMic >/dev/null
pactl set-default-source virtmic

# An hour of tone, longer than any run; pacat is the last of the pipeline, so $! is its id, and
# sox ends on the broken pipe when pacat is killed. The null output renders ahead in blocks as
# long as the latency its players ask for: at pacat's default of two seconds, a recording that
# starts on the microphone hears nothing until the next block, up to two seconds later. A
# microphone hands over what it hears within milliseconds; a player asking for 10 ms makes the
# virtual one do the same.
sox -q -n -r 48000 -c 1 -b 16 -e signed-integer -t raw - synth 3600 sine 440 vol 0.5 \
  | pacat --playback --raw --latency-msec=10 --device=virt --rate=48000 --channels=1 --format=s16le &
player=$!
for _ in $(seq 50); do
  [[ -n $(pactl list short sink-inputs) ]] && break
  sleep 0.1
done
[[ -n $(pactl list short sink-inputs) ]] || { echo "$0: the tone did not start playing" >&2; exit 1; }

# Tells a program that its default input is the virtual microphone.
export VENDRAL_VIRTUAL_MICROPHONE=virtmic

"$@"
