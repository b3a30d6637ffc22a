#include "app/CurrentPersonaLabel.h"

#include "core/Localization.h"
#include "core/VozoZovurido.h"

QString currentPersonaLabel(const PersonaConfig &persona, const VozoZovurido &settings)
{
    if (settings.personaHotkeySwitchEnabled.value_or(true)) {
        for (qsizetype index = 0; index < settings.personas.size(); ++index) {
            if (settings.personas.at(index).id == persona.id)
                return localizedFormat(QStringLiteral("app_current_persona_with_shortcut"), {persona.name, int(index + 1)});
        }
    }
    return localizedFormat(QStringLiteral("app_current_persona"), {persona.name});
}
