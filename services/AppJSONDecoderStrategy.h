#pragma once

#include "orv/OrvJSONDecoder.h"

#include <QDateTime>
#include <QJsonValue>

#include <memory>

// How a REST response is decoded. The decoder a strategy makes converts the keys (from
// snake_case, or not at all); records decode their own dates in fromJson(), with the function of
// the date decoding their request chose (dateDecoding()).
enum class AppJSONDecoderStrategy {
    snakeCase,
    useDefaultKeys,
    iso8601,
    iso8601WithMilliseconds,
    useDefaultKeysISO8601WithMilliseconds,
    snakeCaseISO8601WithMilliseconds,
};

enum class AppJSONDateDecoding {
    Default,                          // as the record reads it
    ISO8601,                          // decodeISO8601Date()
    ISO8601WithOptionalMilliseconds,  // decodeISO8601DateWithOptionalMilliseconds()
};

// A new decoder with the strategy's key decoding.
std::shared_ptr<OrvJSONDecoder> makeDecoder(AppJSONDecoderStrategy strategy);
AppJSONDateDecoding dateDecoding(AppJSONDecoderStrategy strategy);

// An internet date-time ("2025-01-02T03:04:05Z", or with an offset such as "+08:00"); with
// `allowFraction`, fractional seconds are accepted too. Nothing for any other text.
std::optional<QDateTime> parseInternetDateTime(const QString &text, bool allowFraction);

// A JSON string holding an internet date-time without fractional seconds; throws
// OrvJSONCodingError (DataCorrupted) for any other value.
QDateTime decodeISO8601Date(const QJsonValue &value);
// The same with or without fractional seconds; the error's description is "invalid date "
// followed by the text.
QDateTime decodeISO8601DateWithOptionalMilliseconds(const QJsonValue &value);
