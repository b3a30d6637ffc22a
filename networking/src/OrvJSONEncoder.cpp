#include "orv/OrvJSONEncoder.h"

#include "OrvJSONDates.h"
#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

OrvJSONEncoder::DateEncodingStrategy::DateEncodingStrategy(Kind kind, Function function)
    : m_kind(kind)
    , m_function(std::move(function))
{
}

OrvJSONEncoder::DateEncodingStrategy OrvJSONEncoder::DateEncodingStrategy::custom(Function function)
{
    return DateEncodingStrategy(Kind::Custom, std::move(function));
}

OrvJSONEncoder::DataEncodingStrategy::DataEncodingStrategy(Kind kind, Function function)
    : m_kind(kind)
    , m_function(std::move(function))
{
}

OrvJSONEncoder::DataEncodingStrategy OrvJSONEncoder::DataEncodingStrategy::custom(Function function)
{
    return DataEncodingStrategy(Kind::Custom, std::move(function));
}

OrvJSONEncoder::OrvJSONEncoder(KeyEncodingStrategy keyEncodingStrategy)
    : m_keyEncodingStrategy(keyEncodingStrategy)
{
}

std::shared_ptr<OrvJSONEncoder> OrvJSONEncoder::make(KeyEncodingStrategy keyEncodingStrategy)
{
    return std::make_shared<OrvJSONEncoder>(keyEncodingStrategy);
}

QJsonValue OrvJSONEncoder::encodeValue(const OrvJSONValue &value) const
{
    switch (value.kind()) {
    case OrvJSONValue::Kind::String:
        return value.toString();
    case OrvJSONValue::Kind::Int:
        return value.toInt();
    case OrvJSONValue::Kind::Double:
        return value.toDouble();
    case OrvJSONValue::Kind::Bool:
        return value.toBool();
    case OrvJSONValue::Kind::Object: {
        QJsonObject object;
        const auto members = value.members();
        for (auto member = members.cbegin(); member != members.cend(); ++member) {
            const bool snake = m_keyEncodingStrategy == KeyEncodingStrategy::ConvertToSnakeCase;
            object.insert(snake ? convertToSnakeCase(member.key()) : member.key(), encodeValue(*member));
        }
        return object;
    }
    case OrvJSONValue::Kind::Array: {
        QJsonArray array;
        for (const OrvJSONValue &element : value.elements())
            array.append(encodeValue(element));
        return array;
    }
    case OrvJSONValue::Kind::Date:
        return encodeDate(value.toDate());
    case OrvJSONValue::Kind::Data:
        return encodeData(value.toData());
    case OrvJSONValue::Kind::Null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

QByteArray OrvJSONEncoder::encode(const OrvJSONValue &value) const
{
    // The document writer takes only objects and arrays at the top; a one-element array holds any
    // other value.
    const QByteArray wrapped = QJsonDocument(QJsonArray{encodeValue(value)}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue OrvJSONEncoder::encodeDate(const QDateTime &date) const
{
    using Kind = DateEncodingStrategy::Kind;
    if (m_dateEncodingStrategy.kind() == Kind::Custom && m_dateEncodingStrategy.function())
        return m_dateEncodingStrategy.function()(date);
    if (date.isValid()) {
        const qint64 msecs = date.toMSecsSinceEpoch();
        switch (m_dateEncodingStrategy.kind()) {
        case Kind::DeferredToDate:
            return double(msecs - orv::detail::referenceDateMSecsSinceEpoch) / 1000.0;
        case Kind::SecondsSince1970:
            return double(msecs) / 1000.0;
        case Kind::MillisecondsSince1970:
            return double(msecs);
        case Kind::ISO8601:
            return orv::detail::formatInternetDateTime(date);
        case Kind::Custom:
            break;
        }
    }
    throw OrvJSONCodingError::invalidValue(QStringLiteral("The date cannot be encoded"));
}

QJsonValue OrvJSONEncoder::encodeData(const QByteArray &bytes) const
{
    using Kind = DataEncodingStrategy::Kind;
    switch (m_dataEncodingStrategy.kind()) {
    case Kind::DeferredToData: {
        QJsonArray values;
        for (const char byte : bytes)
            values.append(int(static_cast<unsigned char>(byte)));
        return values;
    }
    case Kind::Custom:
        if (!m_dataEncodingStrategy.function())
            throw OrvJSONCodingError::invalidValue(QStringLiteral("The data cannot be encoded"));
        return m_dataEncodingStrategy.function()(bytes);
    case Kind::Base64:
        break;
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString OrvJSONEncoder::convertToSnakeCase(const QString &key)
{
    // A new word starts at a capital that follows a small letter or digit ("userId"), and at the
    // last capital of an acronym that a small letter follows ("URLKey" -> "url_key").
    QString result;
    result.reserve(key.size() + 4);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (!c.isUpper()) {
            result.append(c);
            continue;
        }
        const bool afterSmall = i > 0 && (key.at(i - 1).isLower() || key.at(i - 1).isDigit());
        const bool endsAcronym = i > 0 && key.at(i - 1).isUpper() && i + 1 < key.size() && key.at(i + 1).isLower();
        if (afterSmall || endsAcronym)
            result.append(QLatin1Char('_'));
        result.append(c.toLower());
    }
    return result;
}
