#!/bin/sh
# Runs a test program with AddressSanitizer's strict string checks off: Qt's xcb platform loads the
# keymap through libxkbcommon-x11, whose strndup of a counted, unterminated string those checks
# take for an overflow. Later ASAN_OPTIONS entries override earlier ones.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
exec "$@"
