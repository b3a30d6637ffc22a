#include "personas/PersonaCreatePayload.h"

QJsonObject PersonaCreatePayload::toJson() const
{
    QJsonObject json{{QStringLiteral("name"), name},
                     {QStringLiteral("icon"), icon},
                     {QStringLiteral("prompt"), prompt},
                     {QStringLiteral("remark"), remark}};
    if (personaType)
        json.insert(QStringLiteral("personaType"), *personaType);
    if (personaIndex)
        json.insert(QStringLiteral("personaIndex"), *personaIndex);
    return json;
}
