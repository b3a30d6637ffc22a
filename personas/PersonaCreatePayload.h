#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The body of the create and update requests. The four texts are always written; type and index
// are left out when absent.
struct PersonaCreatePayload
{
    QString name;
    QString icon;
    QString prompt;
    QString remark;
    std::optional<QString> personaType;
    std::optional<qint64> personaIndex;

    QJsonObject toJson() const;

    friend bool operator==(const PersonaCreatePayload &, const PersonaCreatePayload &) = default;
};
