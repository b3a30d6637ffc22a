#!/bin/sh
# Runs the end-to-end test program (with its arguments) inside a session bus with an unlocked
# keyring, where the program under test keeps its session, and the accessibility bus on that same
# session bus, over which it reads other applications as on a desktop; with AddressSanitizer's
# strict string checks off, as every program on Qt's xcb platform.
here=$(dirname "$0")
exec "$here/../support/without-strict-string-checks.sh" "$here/../platform/with-secret-service.sh" \
  env VENDRAL_TEST_ACCESSIBILITY_BUS=1 "$here/../platform/with-accessibility-bus.sh" "$@"
