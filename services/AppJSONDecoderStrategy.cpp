#include "services/AppJSONDecoderStrategy.h"

#include "orv/OrvJSONCodingError.h"

#include <QRegularExpression>

namespace {

using DateDecoding = OrvJSONDecoder::DateDecodingStrategy;

DateDecoding dateDecoding(AppJSONDecoderStrategy strategy)
{
    switch (strategy) {
    case AppJSONDecoderStrategy::snakeCase:
    case AppJSONDecoderStrategy::useDefaultKeys:
        break;
    case AppJSONDecoderStrategy::iso8601:
        return DateDecoding::iso8601();
    case AppJSONDecoderStrategy::iso8601WithMilliseconds:
    case AppJSONDecoderStrategy::useDefaultKeysISO8601WithMilliseconds:
    case AppJSONDecoderStrategy::snakeCaseISO8601WithMilliseconds:
        return DateDecoding::custom(&decodeISO8601DateWithOptionalMilliseconds);
    }
    return DateDecoding::deferredToDate();
}

} // namespace

std::shared_ptr<OrvJSONDecoder> makeDecoder(AppJSONDecoderStrategy strategy)
{
    const bool fromSnakeCase = strategy == AppJSONDecoderStrategy::snakeCase
        || strategy == AppJSONDecoderStrategy::snakeCaseISO8601WithMilliseconds;
    auto decoder = OrvJSONDecoder::make(fromSnakeCase ? OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase
                                                      : OrvJSONDecoder::KeyDecodingStrategy::UseDefaultKeys);
    decoder->setDateDecodingStrategy(dateDecoding(strategy));
    return decoder;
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

QDateTime decodeISO8601DateWithOptionalMilliseconds(const QJsonValue &value)
{
    if (!value.isString())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("Expected a date string"));
    const QString text = value.toString();
    if (const auto moment = parseInternetDateTime(text, true))
        return *moment;
    throw OrvJSONCodingError::dataCorrupted(QStringLiteral("invalid date ") + text);
}
