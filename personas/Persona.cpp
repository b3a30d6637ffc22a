#include "personas/Persona.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONValue.h"

#include <QJsonObject>
#include <QUuid>

namespace {

// The service's ids are texts or integers; a record without a usable one still needs an identity.
QString idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (const std::optional<qint64> number = OrvJSONValue::integerValue(value))
        return QString::number(*number);
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

Persona Persona::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("persona"));
    Persona persona;
    persona.id = idText(object.value(QStringLiteral("id")));
    persona.builtinKey = JsonMembers::lenientText(object, QStringLiteral("builtinKey"));
    persona.personaType = JsonMembers::lenientText(object, QStringLiteral("personaType"));
    // A number beyond 64 bits or with a fraction is no index at all, rather than a wrong one.
    persona.personaIndex = OrvJSONValue::integerValue(object.value(QStringLiteral("personaIndex")));
    persona.name = JsonMembers::lenientText(object, QStringLiteral("name")).value_or(QString());
    persona.icon = JsonMembers::lenientText(object, QStringLiteral("icon")).value_or(QString());
    persona.prompt = JsonMembers::lenientText(object, QStringLiteral("prompt")).value_or(QString());
    persona.remark = JsonMembers::lenientText(object, QStringLiteral("remark"));
    persona.createdAt = JsonMembers::lenientText(object, QStringLiteral("createdAt"));
    persona.updatedAt = JsonMembers::lenientText(object, QStringLiteral("updatedAt"));
    return persona;
}
