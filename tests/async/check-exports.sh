#!/usr/bin/env bash
# Checks that libvendral_async.so exports the async facility's own types and functions, and
# nothing else: no template code of the standard library, Qt or QCoro instantiated inside it.
set -euo pipefail
library="$1"
symbols="$(nm -D --defined-only --demangle "$library" | awk '{ $1=""; $2=""; print substr($0, 3) }')"
# The name of each symbol without its parameter list.
names="$(sed -E 's/\(.*//' <<<"$symbols")"

fail=0
for public in 'async::CancellationSource::cancel' 'async::CancellationToken::onCancel' 'async::sleepFor' \
              'async::waitForReply' 'async::detail::ResumeLatch::openLater' \
              'typeinfo for async::Error' 'typeinfo for async::CancelledError' 'vtable for async::TimeoutError'; do
  if ! grep -qxF "$public" <<<"$names"; then
    echo "missing exported symbol: $public"; fail=1
  fi
done
others="$(grep -vE '^((typeinfo|typeinfo name|vtable) for )?async::' <<<"$names" || true)"
if [[ -n "$others" ]]; then
  echo "exported symbols outside the async facility:"; echo "$others" | head -40; fail=1
fi
# Closures and local types of the public headers' inline code (named after the function that holds
# them, parameters and all): a program that instantiates the same template has its own.
closures="$(grep -E '\{(lambda|unnamed type)' <<<"$symbols" || true)"
if [[ -n "$closures" ]]; then
  echo "exported closures and local types:"; echo "$closures" | head -40; fail=1
fi
if [[ $fail -eq 0 ]]; then
  echo "$(wc -l <<<"$symbols") exported symbols, all of the async facility"
fi
exit $fail
