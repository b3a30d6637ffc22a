#pragma once

#include "core/PersonaConfig.h"

#include <QList>
#include <QString>

#include <optional>

struct VozoZovurido;

// One entry of the status menu.
struct StatusMenuEntry
{
    enum class Kind {
        // The active persona's name; shown, never chosen.
        Header,
        Separator,
        // Makes its persona the active one.
        Persona,
        OpenDashboard,
        Quit,
    };

    Kind kind = Kind::Separator;
    QString title;
    // For a persona entry: the persona's id, its check mark and its symbol (empty for none).
    QString personaID;
    bool checked = false;
    QString symbolName;

    friend bool operator==(const StatusMenuEntry &, const StatusMenuEntry &) = default;
};

// What the status menu shows for a settings record, before any of it is drawn: a header naming
// the active persona, every stored persona in order with a check mark on the active one, then
// the entries that open the dashboard and quit. Texts are in the application language.
struct StatusMenuModel
{
    QList<StatusMenuEntry> entries;
    // The stored persona whose id is the active one; none when no stored persona has it.
    std::optional<PersonaConfig> activePersona;
    // Its name, or the default persona's localised name when there is none.
    QString activePersonaName;

    static StatusMenuModel from(const VozoZovurido &settings);
};
