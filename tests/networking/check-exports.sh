#!/usr/bin/env bash
# Checks that libOrvNetwork.so exports its public API and nothing of its internals.
set -euo pipefail
library="$1"
symbols="$(nm -D --defined-only --demangle "$library" | awk '{ $1=""; $2=""; print substr($0, 3) }')"

fail=0
for public in 'OrvNetworkManager::configure' 'OrvDomainManager::shared' 'OrvNetworkError::from' \
              'OrvTokenRefreshManager::handleTokenExpired' 'typeinfo for OrvNetworkError'; do
  if ! grep -qF "$public" <<<"$symbols"; then
    echo "missing public symbol: $public"; fail=1
  fi
done
# Internals, the statically linked async helpers, and template code of Qt or QCoro.
leaks="$(grep -E 'orv::detail|async::|QCoro::|^Q[A-Z][A-Za-z]*(<|::)|^(void |bool |int )?std::' <<<"$symbols" || true)"
if [[ -n "$leaks" ]]; then
  echo "symbols that are not public API:"; echo "$leaks" | head -40; fail=1
fi
# Every exported name belongs to the library's own types (Orv..., SafeInputStream, TokenRefreshError).
others="$(grep -vE '^(typeinfo|typeinfo name|vtable|VTT) for (Orv|SafeInputStream|TokenRefreshError)|^(Orv|SafeInputStream|TokenRefreshError)[A-Za-z:]*|^_(init|fini)$|^(_edata|_end|__bss_start)$' <<<"$symbols" || true)"
if [[ -n "$others" ]]; then
  echo "exported symbols outside the library's types:"; echo "$others" | head -40; fail=1
fi
if [[ $fail -eq 0 ]]; then
  echo "$(wc -l <<<"$symbols") exported symbols, all public API"
fi
exit $fail
