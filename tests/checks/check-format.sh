#!/usr/bin/env bash
# Checks that every C++ source follows the project's .clang-format. To mend what it lists:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
#   check-format.sh <source root>
set -euo pipefail
cd "${1:?usage: check-format.sh <source root>}"
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/setup installs it)" >&2; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
clang-format --dry-run --Werror "${files[@]}"
