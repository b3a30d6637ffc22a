#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// One persona as the service sends it. Read leniently: every member on its own, a member that is
// missing, null or of another JSON type takes its fallback (see fromJson).
struct Persona
{
    QString id;
    std::optional<QString> builtinKey;
    std::optional<QString> personaType;
    std::optional<qint64> personaIndex;
    QString name;
    QString icon;
    QString prompt;
    std::optional<QString> remark;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws OrvJSONCodingError only when the value is not an object. An "id" that is a JSON
    // integer is written in decimal; without a usable id, a new random lower-case UUID.
    static Persona fromJson(const QJsonValue &json);

    friend bool operator==(const Persona &, const Persona &) = default;
};
