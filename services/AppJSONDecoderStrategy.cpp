#include "services/AppJSONDecoderStrategy.h"

#include "orv/OrvJSONCodingError.h"

#include <QRegularExpression>

namespace {

QString dateText(const QJsonValue &value)
{
    if (!value.isString())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("Expected a date string"));
    return value.toString();
}

} // namespace

std::shared_ptr<OrvJSONDecoder> makeDecoder(AppJSONDecoderStrategy strategy)
{
    const bool fromSnakeCase = strategy == AppJSONDecoderStrategy::snakeCase
        || strategy == AppJSONDecoderStrategy::snakeCaseISO8601WithMilliseconds;
    return OrvJSONDecoder::make(fromSnakeCase ? OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase
                                              : OrvJSONDecoder::KeyDecodingStrategy::UseDefaultKeys);
}

AppJSONDateDecoding dateDecoding(AppJSONDecoderStrategy strategy)
{
    switch (strategy) {
    case AppJSONDecoderStrategy::snakeCase:
    case AppJSONDecoderStrategy::useDefaultKeys:
        return AppJSONDateDecoding::Default;
    case AppJSONDecoderStrategy::iso8601:
        return AppJSONDateDecoding::ISO8601;
    case AppJSONDecoderStrategy::iso8601WithMilliseconds:
    case AppJSONDecoderStrategy::useDefaultKeysISO8601WithMilliseconds:
    case AppJSONDecoderStrategy::snakeCaseISO8601WithMilliseconds:
        return AppJSONDateDecoding::ISO8601WithOptionalMilliseconds;
    }
    return AppJSONDateDecoding::Default;
}

std::optional<QDateTime> parseInternetDateTime(const QString &text, bool allowFraction)
{
    // Qt's own ISO parser also takes dates without a zone (as local time), which these must not.
    static const QRegularExpression whole(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    static const QRegularExpression fractional(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d+(Z|[+-]\\d{2}:\\d{2})$"));
    if (!whole.match(text).hasMatch() && !(allowFraction && fractional.match(text).hasMatch()))
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    return moment.isValid() ? std::optional(moment.toUTC()) : std::nullopt;
}

QDateTime decodeISO8601Date(const QJsonValue &value)
{
    const QString text = dateText(value);
    if (const auto moment = parseInternetDateTime(text, false))
        return *moment;
    throw OrvJSONCodingError::dataCorrupted(QStringLiteral("Expected date string to be ISO8601-formatted."));
}

QDateTime decodeISO8601DateWithOptionalMilliseconds(const QJsonValue &value)
{
    const QString text = dateText(value);
    if (const auto moment = parseInternetDateTime(text, true))
        return *moment;
    throw OrvJSONCodingError::dataCorrupted(QStringLiteral("invalid date ") + text);
}
