#include "orv/OrvJSONValue.h"

#include "OrvJSONParse.h"
#include "orv/OrvJSONCodingError.h"

#include <QJsonDocument>
#include <QVariant>

#include <cmath>

OrvJSONValue::OrvJSONValue(const QString &value)
    : m_value(value)
{
}

OrvJSONValue::OrvJSONValue(const char *value)
    : m_value(QString::fromUtf8(value))
{
}

OrvJSONValue::OrvJSONValue(qint64 value)
    : m_value(value)
{
}

OrvJSONValue::OrvJSONValue(int value)
    : m_value(qint64(value))
{
}

OrvJSONValue::OrvJSONValue(double value)
    : m_value(value)
{
}

OrvJSONValue::OrvJSONValue(bool value)
    : m_value(value)
{
}

OrvJSONValue::OrvJSONValue(const QJsonObject &value)
    : m_value(value)
{
}

OrvJSONValue::OrvJSONValue(const QJsonArray &value)
    : m_value(value)
{
}

OrvJSONValue::OrvJSONValue(const QJsonValue &value)
    : m_value(value.isUndefined() ? QJsonValue(QJsonValue::Null) : value)
{
}

OrvJSONValue OrvJSONValue::object(const QMap<QString, OrvJSONValue> &members)
{
    QJsonObject object;
    for (auto member = members.cbegin(); member != members.cend(); ++member)
        object.insert(member.key(), member->toJsonValue());
    return OrvJSONValue(object);
}

OrvJSONValue OrvJSONValue::array(const QList<OrvJSONValue> &elements)
{
    QJsonArray array;
    for (const OrvJSONValue &element : elements)
        array.append(element.toJsonValue());
    return OrvJSONValue(array);
}

OrvJSONValue OrvJSONValue::fromJsonText(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = orv::detail::parseJSONDocument(text, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return OrvJSONValue(document.object());
        return OrvJSONValue(document.array());
    }
    // The document parser takes only objects and arrays at the top; a one-element array holds
    // any other value, and a text that smuggles in a second element is rejected by the size check.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON"));
    return OrvJSONValue(wrapped.array().first());
}

OrvJSONValue::Kind OrvJSONValue::kind() const
{
    switch (m_value.type()) {
    case QJsonValue::String:
        return Kind::String;
    case QJsonValue::Double:
        return m_value.toVariant().typeId() == QMetaType::LongLong ? Kind::Int : Kind::Double;
    case QJsonValue::Bool:
        return Kind::Bool;
    case QJsonValue::Object:
        return Kind::Object;
    case QJsonValue::Array:
        return Kind::Array;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return Kind::Null;
}

QMap<QString, OrvJSONValue> OrvJSONValue::members() const
{
    QMap<QString, OrvJSONValue> result;
    const QJsonObject object = m_value.toObject();
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        result.insert(member.key(), OrvJSONValue(member.value()));
    return result;
}

QList<OrvJSONValue> OrvJSONValue::elements() const
{
    QList<OrvJSONValue> result;
    for (const QJsonValue &element : m_value.toArray())
        result.append(OrvJSONValue(element));
    return result;
}

QByteArray OrvJSONValue::toJsonText() const
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{m_value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<qint64> OrvJSONValue::integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    if (value.toVariant().typeId() == QMetaType::LongLong)
        return value.toInteger();
    const double number = value.toDouble();
    // 2^63 itself does not fit, the largest double below it does.
    if (std::floor(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}
