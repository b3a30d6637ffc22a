#pragma once

#include "orv/OrvJSONDecoder.h"

#include <QDateTime>
#include <QJsonValue>

#include <memory>
#include <optional>

// How a REST response is decoded: the key decoding (from snake_case, or keys as written) and the
// date decoding of the decoder a strategy makes. Records read their dates with the decoder's
// decodeDate(), so the strategy of their request applies.
enum class AppJSONDecoderStrategy {
    snakeCase,                             // keys from snake_case; the decoder's default dates
    useDefaultKeys,                        // the decoder's default dates
    iso8601,                               // ISO 8601 dates without fractional seconds
    iso8601WithMilliseconds,               // ISO 8601 dates with optional fractional seconds
    useDefaultKeysISO8601WithMilliseconds, // the same
    snakeCaseISO8601WithMilliseconds,      // keys from snake_case; the same dates
};

// A new decoder with the strategy's key and date decoding.
std::shared_ptr<OrvJSONDecoder> makeDecoder(AppJSONDecoderStrategy strategy);

// An internet date-time ("2025-01-02T03:04:05Z", or with an offset such as "+08:00"); with
// `allowFraction`, fractional seconds are accepted too. Nothing for any other text.
std::optional<QDateTime> parseInternetDateTime(const QString &text, bool allowFraction);

// The date decoding of the strategies with milliseconds: a JSON string holding an internet
// date-time with or without fractional seconds. Throws OrvJSONCodingError: TypeMismatch for a
// value that is no string, DataCorrupted with the description "invalid date " followed by the
// text for any other text.
QDateTime decodeISO8601DateWithOptionalMilliseconds(const QJsonValue &value);
