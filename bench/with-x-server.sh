#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb through xvfb-run) with Qt on its xcb platform, for
# the benchmarks that need windows, a clipboard and synthetic key events.
#   bench/with-x-server.sh <program> [arguments]
# e.g. bench/with-x-server.sh build/release/bench/bench_injection
# Needs xvfb-run (the xvfb package; scripts/setup installs it).
set -euo pipefail
(($# > 0)) || { echo "usage: $0 <program> [arguments]" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "$0: xvfb-run is missing (scripts/setup installs it)" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
# Without -noreset the server starts over whenever its last client leaves, and a wrapper that
# touches the display and leaves (the accessibility bus's launcher does) makes the next program
# meet a server in the middle of that.
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
