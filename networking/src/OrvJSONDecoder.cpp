#include "orv/OrvJSONDecoder.h"

#include "OrvJSONDates.h"
#include "OrvJSONKeys.h"
#include "OrvJSONParse.h"

namespace {

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

OrvJSONCodingError typeMismatch(const QString &expected, const QJsonValue &found)
{
    return OrvJSONCodingError::typeMismatch(
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, jsonTypeName(found)));
}

double number(const QJsonValue &value)
{
    if (!value.isDouble())
        throw typeMismatch(QStringLiteral("a number"), value);
    return value.toDouble();
}

QString text(const QJsonValue &value)
{
    if (!value.isString())
        throw typeMismatch(QStringLiteral("a string"), value);
    return value.toString();
}

QDateTime dateAfterEpoch(double msecs)
{
    if (const std::optional<QDateTime> date = orv::detail::dateFromMSecsSinceEpoch(msecs))
        return *date;
    throw OrvJSONCodingError::dataCorrupted(QStringLiteral("The number is out of the range of dates."));
}

QByteArray bytesFromArray(const QJsonValue &value)
{
    if (!value.isArray())
        throw typeMismatch(QStringLiteral("an array of bytes"), value);
    QByteArray bytes;
    for (const QJsonValue &element : value.toArray()) {
        const std::optional<qint64> byte = OrvJSONValue::integerValue(element);
        if (!byte || *byte < 0 || *byte > 255)
            throw OrvJSONCodingError::dataCorrupted(QStringLiteral("Expected a byte value from 0 to 255."));
        bytes.append(char(*byte));
    }
    return bytes;
}

} // namespace

OrvJSONDecoder::DateDecodingStrategy::DateDecodingStrategy(Kind kind, Function function)
    : m_kind(kind)
    , m_function(std::move(function))
{
}

OrvJSONDecoder::DateDecodingStrategy OrvJSONDecoder::DateDecodingStrategy::custom(Function function)
{
    return DateDecodingStrategy(Kind::Custom, std::move(function));
}

OrvJSONDecoder::DataDecodingStrategy::DataDecodingStrategy(Kind kind, Function function)
    : m_kind(kind)
    , m_function(std::move(function))
{
}

OrvJSONDecoder::DataDecodingStrategy OrvJSONDecoder::DataDecodingStrategy::custom(Function function)
{
    return DataDecodingStrategy(Kind::Custom, std::move(function));
}

OrvJSONDecoder::OrvJSONDecoder(KeyDecodingStrategy keyDecodingStrategy)
    : m_keyDecodingStrategy(keyDecodingStrategy)
{
}

std::shared_ptr<OrvJSONDecoder> OrvJSONDecoder::make(KeyDecodingStrategy keyDecodingStrategy)
{
    return std::make_shared<OrvJSONDecoder>(keyDecodingStrategy);
}

QJsonValue OrvJSONDecoder::parse(const QByteArray &text) const
{
    const QJsonValue value = orv::detail::parseJSONValue(text);
    if (m_keyDecodingStrategy == KeyDecodingStrategy::ConvertFromSnakeCase)
        return orv::detail::convertKeys(value, OrvJSONDecoder::convertFromSnakeCase);
    return value;
}

QDateTime OrvJSONDecoder::decodeDate(const QJsonValue &value) const
{
    using Kind = DateDecodingStrategy::Kind;
    switch (m_dateDecodingStrategy.kind()) {
    case Kind::DeferredToDate:
        return dateAfterEpoch(number(value) * 1000.0 + double(orv::detail::referenceDateMSecsSinceEpoch));
    case Kind::SecondsSince1970:
        return dateAfterEpoch(number(value) * 1000.0);
    case Kind::MillisecondsSince1970:
        return dateAfterEpoch(number(value));
    case Kind::ISO8601:
        if (const std::optional<QDateTime> date = orv::detail::parseInternetDateTime(text(value)))
            return *date;
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("Expected date string to be ISO8601-formatted."));
    case Kind::Custom:
        break;
    }
    if (!m_dateDecodingStrategy.function())
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("No function decodes the date."));
    return m_dateDecodingStrategy.function()(value);
}

QByteArray OrvJSONDecoder::decodeData(const QJsonValue &value) const
{
    using Kind = DataDecodingStrategy::Kind;
    switch (m_dataDecodingStrategy.kind()) {
    case Kind::DeferredToData:
        return bytesFromArray(value);
    case Kind::Base64: {
        const auto decoded = QByteArray::fromBase64Encoding(text(value).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw OrvJSONCodingError::dataCorrupted(QStringLiteral("Encountered Data is not valid Base64."));
        return *decoded;
    }
    case Kind::Custom:
        break;
    }
    if (!m_dataDecodingStrategy.function())
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("No function decodes the data."));
    return m_dataDecodingStrategy.function()(value);
}

QString OrvJSONDecoder::convertFromSnakeCase(const QString &key)
{
    // Leading and trailing underscores stay; the words between are joined, each after the first
    // capitalised ("user_id" -> "userId", "_private_key_" -> "_privateKey_").
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == QLatin1Char('_'))
        ++first;
    if (first == key.size())
        return key;
    qsizetype last = key.size() - 1;
    while (last > first && key.at(last) == QLatin1Char('_'))
        --last;
    const QStringList words = key.mid(first, last - first + 1).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return key;
    QString result = key.left(first) + words.first();
    for (qsizetype i = 1; i < words.size(); ++i)
        result += words.at(i).left(1).toUpper() + words.at(i).mid(1).toLower();
    return result + key.mid(last + 1);
}
