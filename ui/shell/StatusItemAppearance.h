#pragma once

#include "core/PersonaConfig.h"

#include <QString>

#include <optional>

// What the status item shows for the active persona: the application logo while the default
// persona is active, else the persona's symbol, and a tooltip naming the persona.
struct StatusItemAppearance
{
    enum class Image {
        Logo,
        PersonaSymbol,
        None,
    };

    Image image = Image::None;
    // The symbol drawn for Image::PersonaSymbol.
    QString symbolName;
    QString toolTip;

    // `title` is the persona name the tooltip shows. Each image stands in for the other when it
    // is missing: a tray entry without an icon cannot be seen or clicked, and the menu would be
    // out of reach.
    static StatusItemAppearance make(const std::optional<PersonaConfig> &activePersona, const QString &title, bool logoAvailable);

    // Whether the persona is the default one: an absent persona, the catalogue's first persona
    // by id, or one whose built-in key (its id for a built-in persona without a key) is that
    // persona's key; the persona's key is trimmed, both are compared in lower case.
    static bool isDefaultPersona(const std::optional<PersonaConfig> &persona);

    // The trimmed symbol name of the persona when our icon set has that symbol.
    static std::optional<QString> personaSymbol(const std::optional<PersonaConfig> &persona);
};
