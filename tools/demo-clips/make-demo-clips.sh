#!/usr/bin/env bash
# Remakes the onboarding's demo clips (resources/images/{mic,paste}.mp4) and their still pictures
# from our own frames: render-demo-frames.cpp draws them with Qt, ffmpeg encodes them. Needs Qt's
# development files, pkg-config and ffmpeg; not part of the build, the results are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
images="$here/../../resources/images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -fPIC "$here/render-demo-frames.cpp" -o "$work/render" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render" "$work"
for clip in mic paste; do
  ffmpeg -loglevel error -y -framerate 25 -i "$work/$clip/frame-%03d.png" \
    -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -movflags +faststart -an "$images/$clip.mp4"
  # The still shown where no video can play: the moment the text has been typed.
  cp "$work/$clip/frame-090.png" "$images/${clip}_still.png"
done
ls -l "$images"/mic.mp4 "$images"/paste.mp4
