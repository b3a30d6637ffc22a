#include "orv/OrvJSONValue.h"

#include "OrvJSONParse.h"
#include "orv/OrvJSONEncoder.h"

#include <cmath>

namespace {

QVariant fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return qint64(value.toInteger());
        return value.toDouble();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Object: {
        QVariantMap members;
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            members.insert(member.key(), fromJson(member.value()));
        return members;
    }
    case QJsonValue::Array: {
        QVariantList elements;
        for (const QJsonValue &element : value.toArray())
            elements.append(fromJson(element));
        return elements;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

} // namespace

OrvJSONValue::OrvJSONValue(QVariant value)
    : m_value(std::move(value))
{
}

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
    : m_value(fromJson(value))
{
}

OrvJSONValue::OrvJSONValue(const QJsonArray &value)
    : m_value(fromJson(value))
{
}

OrvJSONValue::OrvJSONValue(const QJsonValue &value)
    : m_value(fromJson(value))
{
}

OrvJSONValue OrvJSONValue::object(const QMap<QString, OrvJSONValue> &members)
{
    QVariantMap object;
    for (auto member = members.cbegin(); member != members.cend(); ++member)
        object.insert(member.key(), member->m_value);
    return OrvJSONValue(QVariant(object));
}

OrvJSONValue OrvJSONValue::array(const QList<OrvJSONValue> &elements)
{
    QVariantList array;
    for (const OrvJSONValue &element : elements)
        array.append(element.m_value);
    return OrvJSONValue(QVariant(array));
}

OrvJSONValue OrvJSONValue::date(const QDateTime &date)
{
    return OrvJSONValue(QVariant(date));
}

OrvJSONValue OrvJSONValue::data(const QByteArray &bytes)
{
    return OrvJSONValue(QVariant(bytes));
}

OrvJSONValue OrvJSONValue::fromJsonText(const QByteArray &text)
{
    return OrvJSONValue(orv::detail::parseJSONValue(text));
}

OrvJSONValue::Kind OrvJSONValue::kind() const
{
    switch (m_value.typeId()) {
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::LongLong:
        return Kind::Int;
    case QMetaType::Double:
        return Kind::Double;
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::QVariantMap:
        return Kind::Object;
    case QMetaType::QVariantList:
        return Kind::Array;
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QByteArray:
        return Kind::Data;
    default:
        return Kind::Null;
    }
}

QString OrvJSONValue::toString() const
{
    return kind() == Kind::String ? m_value.toString() : QString();
}

qint64 OrvJSONValue::toInt() const
{
    if (kind() == Kind::Int)
        return m_value.toLongLong();
    if (kind() == Kind::Double)
        return integerValue(QJsonValue(m_value.toDouble())).value_or(0);
    return 0;
}

double OrvJSONValue::toDouble() const
{
    return kind() == Kind::Int || kind() == Kind::Double ? m_value.toDouble() : 0.0;
}

bool OrvJSONValue::toBool() const
{
    return kind() == Kind::Bool && m_value.toBool();
}

QMap<QString, OrvJSONValue> OrvJSONValue::members() const
{
    QMap<QString, OrvJSONValue> result;
    if (kind() != Kind::Object)
        return result;
    const QVariantMap object = m_value.toMap();
    for (auto member = object.cbegin(); member != object.cend(); ++member)
        result.insert(member.key(), OrvJSONValue(*member));
    return result;
}

QList<OrvJSONValue> OrvJSONValue::elements() const
{
    QList<OrvJSONValue> result;
    if (kind() != Kind::Array)
        return result;
    for (const QVariant &element : m_value.toList())
        result.append(OrvJSONValue(element));
    return result;
}

QDateTime OrvJSONValue::toDate() const
{
    return kind() == Kind::Date ? m_value.toDateTime() : QDateTime();
}

QByteArray OrvJSONValue::toData() const
{
    return kind() == Kind::Data ? m_value.toByteArray() : QByteArray();
}

QJsonValue OrvJSONValue::toJsonValue() const
{
    return OrvJSONEncoder().encodeValue(*this);
}

QByteArray OrvJSONValue::toJsonText() const
{
    return OrvJSONEncoder().encode(*this);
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
