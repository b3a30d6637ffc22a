#!/usr/bin/env bash
# Installs the build into a fresh prefix (with a space in its path, as a user's folder may have)
# and reads back what a desktop needs of it: the program, which loads the networking library
# from the prefix; the desktop entry that starts it with a URL and registers the sign-in
# redirect schemes; and the icon the entry names.
#   check-install.sh <cmake> <build dir> <scratch dir> <Google redirect scheme> <logo>
set -euo pipefail
cmake="$1" build="$2" scratch="$3" google_scheme="$4" logo="$5"

fail() { echo "check-install: $*" >&2; exit 1; }

prefix="$scratch/pre fix"
rm -rf "$scratch"
mkdir -p "$scratch"
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 \
  || { cat "$scratch/install.log"; fail "cmake --install failed"; }

program="$prefix/bin/vendral"
[ -x "$program" ] || fail "no program at $program"
library=$(ldd "$program" | sed -n 's/^[[:space:]]*libOrvNetwork[^ ]* => \(.*\) (0x[0-9a-f]*)$/\1/p')
case "$(realpath -m "$library")" in
  "$(realpath -m "$prefix")"/lib*/libOrvNetwork.so*) ;;
  *) fail "the program loads the networking library from '$library', not from the prefix" ;;
esac

entry="$prefix/share/applications/vendral.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "the entry does not start with its group"
[ "$(value Type)" = "Application" ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = "Vendral" ] || fail "Name is '$(value Name)'"
[ "$(value Exec)" = "\"$program\" %u" ] || fail "Exec is '$(value Exec)'"
mime=";$(value MimeType)"
for scheme in pellin "$google_scheme"; do
  [[ "$mime" == *";x-scheme-handler/$scheme;"* ]] || fail "MimeType '$(value MimeType)' does not register $scheme"
done

icon="$prefix/share/icons/hicolor/512x512@2/apps/$(value Icon).png"
[ -f "$icon" ] || fail "no icon at $icon"
cmp -s "$icon" "$logo" || fail "the icon is not the logo $logo"
echo "installed and read back: $prefix"
