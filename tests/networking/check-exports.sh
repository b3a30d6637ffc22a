#!/usr/bin/env bash
# Checks that libOrvNetwork.so exports its public API and nothing of its internals.
set -euo pipefail
library="$1"
symbols="$(nm -D --defined-only --demangle "$library" | awk '{ $1=""; $2=""; print substr($0, 3) }')"
# The name of each symbol without its parameter list.
names="$(sed -E 's/\(.*//' <<<"$symbols")"

fail=0
for public in 'OrvNetworkManager::configure' 'OrvDomainManager::shared' 'OrvNetworkError::from' \
              'OrvTokenRefreshManager::handleTokenExpired' 'typeinfo for OrvNetworkError'; do
  if ! grep -qF "$public" <<<"$names"; then
    echo "missing public symbol: $public"; fail=1
  fi
done
# Internals (private data, the HTTP client), the async facility (exported by its own library),
# template code of the standard library, Qt or QCoro instantiated inside the library, and the
# closures and local types of the public headers' inline code (named after the function that holds
# them, parameters and all): a program that instantiates the same template has its own.
leaks="$({
  grep -E '::Private\b|::Data\b|orv::detail|HTTPSession|^(typeinfo |typeinfo name |vtable )?(for )?(async|std|QCoro|Q[A-Z][A-Za-z]*)(::|<)' <<<"$names"
  grep -E '\{(lambda|unnamed type)' <<<"$symbols"
} || true)"
if [[ -n "$leaks" ]]; then
  echo "symbols that are not public API:"; echo "$leaks" | head -40; fail=1
fi
# Every exported name belongs to one of the library's own types.
others="$(grep -vE '^((typeinfo|typeinfo name|vtable|non-virtual thunk to) for |non-virtual thunk to )?Orv' <<<"$names" || true)"
if [[ -n "$others" ]]; then
  echo "exported symbols outside the library's types:"; echo "$others" | head -40; fail=1
fi
if [[ $fail -eq 0 ]]; then
  echo "$(wc -l <<<"$symbols") exported symbols, all of the library's public types"
fi
exit $fail
