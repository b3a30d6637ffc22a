#!/usr/bin/env bash
# Remakes the onboarding's and the new user's pictures in resources/images from our own drawings
# (render-onboarding-pictures.cpp). Needs Qt's development files and pkg-config; not part of the
# build, the results are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -fPIC "$here/render-onboarding-pictures.cpp" -o "$work/render" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render" "$here/../../resources/images"
ls -l "$here"/../../resources/images/onboarding_*.png "$here"/../../resources/images/new_onboarding_*.png
