#!/usr/bin/env bash
# Checks that code depends one way, over the #include lines of every source file:
#
#   async < networking (orv/) < platform < core < services < later folders < ui < app
#
# A folder includes its own headers and those of the folders before it, never one after it.
# The later folders (audio/, input/, account/, ...) may use each other, but never in a circle,
# and never ui/ (views include models, not the other way round). Outside the chain: tools/ (the
# dev service, which may use async/ only, being a stand-in for the real service), the view gallery
# in tools/view-gallery/ (anything but the application and the tests), bench/ (anything but the
# application: it builds on the tests' rigs, and measures views too) and tests/ (anything). Nothing else
# includes tools/ or tests/.
#   check-include-direction.sh <source root>
set -euo pipefail
cd "${1:?usage: check-include-direction.sh <source root>}"

declare -A rank=([async]=0 [networking]=1 [platform]=2 [core]=3 [services]=4 [later]=5 [ui]=6 [app]=7)

# Sets `unit` to the unit a path belongs to: a folder of the chain, tools, gallery, bench, tests,
# "later:<folder>" for the later folders, or nothing for what is not the project's (Qt, the
# standard library, X11, ...). Runs without a subshell: it is called for every include line.
unit_of() {
  local top=${1%%/*}
  unit=
  case "$top" in
    async | networking | platform | core | services | ui | app | bench | tests) unit=$top ;;
    tools) if [[ $1 == tools/view-gallery/* ]]; then unit=gallery; else unit=tools; fi ;;
    orv) unit=networking ;;
    *) if [[ $1 == */* && -f "$top/CMakeLists.txt" ]]; then unit="later:$top"; fi ;;
  esac
}

# Sets `path` to <dir>/<relative> with its "dir/.." pairs removed.
join_path() {
  path="$1/$2"
  while [[ $path =~ (^|/)([^/.][^/]*)/\.\./ ]]; do
    path=${path/"${BASH_REMATCH[2]}/../"/}
  done
}

# Whether <unit> may include <target>.
allowed() {
  local unit=$1 target=$2
  [[ $unit == "$target" || $unit == tests ]] && return 0
  case "$unit" in
    tools) [[ $target == async ]]; return ;;
    gallery) [[ $target != app && $target != tests ]]; return ;;
    bench) [[ $target != app ]]; return ;;
  esac
  [[ $target == tools || $target == gallery || $target == tests || $target == bench ]] && return 1
  local from=${unit%%:*} to=${target%%:*}
  [[ $from == later && $to == later ]] && return 0 # circles are checked below
  ((${rank[$to]} < ${rank[$from]}))
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
fail=0
declare -A later_edges=()
while IFS=: read -r file line text; do
  [[ $text =~ $include_line ]] || continue
  quote=${BASH_REMATCH[1]} included=${BASH_REMATCH[2]}
  # A quoted include next to the including file is resolved there first, as the compiler does.
  path=$included
  if [[ $quote == '"' && -f "${file%/*}/$included" ]]; then
    join_path "${file%/*}" "$included"
  fi
  unit_of "$path"
  target=$unit
  unit_of "$file"
  [[ -z $target || -z $unit ]] && continue
  if ! allowed "$unit" "$target"; then
    echo "$file:$line: ${unit#later:} must not include ${target#later:} ($included)"
    fail=1
  elif [[ $unit == later:* && $target == later:* && $unit != "$target" ]]; then
    later_edges["$unit>$target"]="$file:$line"
  fi
done < <(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o \
           -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort | xargs grep -Hn '#[[:space:]]*include')

for edge in "${!later_edges[@]}"; do
  from=${edge%%>*} to=${edge#*>}
  if [[ -n ${later_edges["$to>$from"]:-} && $from < $to ]]; then
    echo "${later_edges[$edge]}: ${from#later:} and ${to#later:} include each other (also ${later_edges["$to>$from"]})"
    fail=1
  fi
done

if ((fail == 0)); then
  echo "every include follows the direction async < networking < platform < core < services < later folders < ui < app"
fi
exit $fail
