#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// The active persona as the capsule shows it.
struct PersonaDisplay
{
    QString name;
    QString symbolName;

    friend bool operator==(const PersonaDisplay &, const PersonaDisplay &) = default;
};
Q_DECLARE_METATYPE(std::optional<PersonaDisplay>)
