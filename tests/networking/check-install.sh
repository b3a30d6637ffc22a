#!/usr/bin/env bash
# Installs the build into a fresh prefix, then configures, builds and runs the consumer project
# against that prefix alone: find_package(OrvNetwork) works for a program outside this tree.
#   check-install.sh <cmake> <build dir> <consumer source dir> <scratch dir> <build type> <c++ compiler> <flags>
# <flags> are the compile and link flags the installed libraries need too (the sanitizers).
set -euo pipefail
cmake="$1" build="$2" consumer="$3" scratch="$4" build_type="$5" compiler="$6" flags="$7"

rm -rf "$scratch/prefix" "$scratch/build"
mkdir -p "$scratch"
# Runs a step quietly; its output is shown when it fails.
step() {
  "$@" >"$scratch/step.log" 2>&1 || { cat "$scratch/step.log"; echo "failed: $*"; exit 1; }
}
step "$cmake" --install "$build" --prefix "$scratch/prefix"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
step "$cmake" -S "$consumer" -B "$scratch/build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
step "$cmake" --build "$scratch/build"
"$scratch/build/orv-consumer"
