#include "personas/PersonaCacheSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject PersonaCacheSnapshot::toJson() const
{
    QJsonArray array;
    for (const PersonaConfig &persona : personas)
        array.append(persona.toJson());
    return {{QStringLiteral("personas"), array}, {QStringLiteral("activePersonaID"), activePersonaID}};
}

std::optional<PersonaCacheSnapshot> PersonaCacheSnapshot::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue personas = object.value(QStringLiteral("personas"));
    const QJsonValue activePersonaID = object.value(QStringLiteral("activePersonaID"));
    if (!personas.isArray() || !activePersonaID.isString())
        return std::nullopt;
    PersonaCacheSnapshot snapshot;
    snapshot.activePersonaID = activePersonaID.toString();
    for (const QJsonValue &element : personas.toArray()) {
        const std::optional<PersonaConfig> persona = PersonaConfig::fromJson(element);
        if (!persona)
            return std::nullopt;
        snapshot.personas.append(*persona);
    }
    return snapshot;
}

QByteArray PersonaCacheSnapshot::encoded() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
