#pragma once

#include "core/PersonaConfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One user's personas and active persona as the persona cache keeps them.
struct PersonaCacheSnapshot
{
    QList<PersonaConfig> personas;
    QString activePersonaID;

    QJsonObject toJson() const;
    // Absent when "personas" or "activePersonaID" is missing or any persona cannot be read.
    static std::optional<PersonaCacheSnapshot> fromJson(const QJsonValue &json);
    // The JSON document as UTF-8.
    QByteArray encoded() const;

    friend bool operator==(const PersonaCacheSnapshot &, const PersonaCacheSnapshot &) = default;
};
