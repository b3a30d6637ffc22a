#include "tools/dev-service/BodyShape.h"

#include <QJsonArray>

#include <algorithm>

namespace devservice {

namespace {

bool hasType(const QJsonValue &value, BodyMember::Type type)
{
    switch (type) {
    case BodyMember::Type::String:
        return value.isString();
    case BodyMember::Type::Integer:
        return value.isDouble() && value.toDouble() == double(value.toInteger());
    case BodyMember::Type::Number:
        return value.isDouble();
    case BodyMember::Type::StringArray: {
        const QJsonArray array = value.toArray();
        return value.isArray() && std::all_of(array.begin(), array.end(), [](const QJsonValue &item) { return item.isString(); });
    }
    case BodyMember::Type::Object:
        return value.isObject();
    case BodyMember::Type::StringMap: {
        const QJsonObject object = value.toObject();
        return value.isObject()
            && std::all_of(object.begin(), object.end(), [](const QJsonValue &item) { return item.isString(); });
    }
    }
    return false;
}

const char *typeName(BodyMember::Type type)
{
    switch (type) {
    case BodyMember::Type::String:
        return "a string";
    case BodyMember::Type::Integer:
        return "an integer";
    case BodyMember::Type::Number:
        return "a number";
    case BodyMember::Type::StringArray:
        return "an array of strings";
    case BodyMember::Type::Object:
        return "an object";
    case BodyMember::Type::StringMap:
        return "an object of strings";
    }
    return "";
}

} // namespace

std::optional<QString> bodyMismatch(const QJsonObject &body, const QList<BodyMember> &members)
{
    for (const BodyMember &member : members) {
        if (!body.contains(member.key)) {
            if (member.optional)
                continue;
            return QStringLiteral("missing ") + member.key;
        }
        if (!hasType(body.value(member.key), member.type))
            return member.key + QStringLiteral(" is not ") + QLatin1String(typeName(member.type));
    }
    for (const QString &key : body.keys()) {
        if (std::none_of(members.begin(), members.end(), [&key](const BodyMember &member) { return member.key == key; }))
            return QStringLiteral("unexpected ") + key;
    }
    return std::nullopt;
}

} // namespace devservice
