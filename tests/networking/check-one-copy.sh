#!/usr/bin/env bash
# Checks that the async facility's types, which OrvNetwork's public API takes and throws, exist
# once: every symbol libvendral_async.so exports (functions, type information, virtual tables) is
# defined in no other binary given, neither exported nor as a local copy. Two copies would make
# a token or an error made in one binary a different type in the other.
#   check-one-copy.sh <libvendral_async.so> <binary>...
set -euo pipefail
async_library="$1"
shift

# "<type> <name>" of each defined symbol, with its name demangled.
defined() { nm --defined-only --demangle "$@" 2>/dev/null | awk 'NF >= 3 { $1=""; print substr($0, 2) }'; }

exported="$(nm -D --defined-only --demangle "$async_library" | awk '{ $1=""; $2=""; print substr($0, 3) }' | sort -u)"
fail=0
for required in 'typeinfo for async::Error' 'typeinfo for async::CancelledError' \
                'async::CancellationSource::cancel(async::CancellationReason)'; do
  if ! grep -qxF "$required" <<<"$exported"; then
    echo "$async_library does not export: $required"; fail=1
  fi
done
for binary in "$@"; do
  # Both tables: a hidden copy lives only in the full symbol table, an exported one in both.
  names="$( { defined "$binary"; defined -D "$binary"; } | cut -d' ' -f2- | sort -u)"
  copies="$(comm -12 <(echo "$exported") <(echo "$names"))"
  if [[ -n "$copies" ]]; then
    echo "$(basename "$binary") has its own copy of:"; echo "$copies" | head -20; fail=1
  fi
done
if [[ $fail -eq 0 ]]; then
  echo "$(wc -l <<<"$exported") symbols of the async facility, defined in $(basename "$async_library") only"
fi
exit $fail
