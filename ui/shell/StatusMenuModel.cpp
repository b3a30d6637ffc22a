#include "ui/shell/StatusMenuModel.h"

#include "core/Localization.h"
#include "core/VozoZovurido.h"

namespace {

using Kind = StatusMenuEntry::Kind;

StatusMenuEntry separator()
{
    return {Kind::Separator, {}, {}, false, {}};
}

} // namespace

StatusMenuModel StatusMenuModel::from(const VozoZovurido &settings)
{
    StatusMenuModel model;
    for (const PersonaConfig &persona : settings.personas) {
        if (persona.id == settings.activePersonaID) {
            model.activePersona = persona;
            break;
        }
    }
    model.activePersonaName = model.activePersona ? model.activePersona->name
                                                  : localizedString(QStringLiteral("persona_builtin_default_name"));

    model.entries.append(
        {Kind::Header, localizedFormat(QStringLiteral("app_current_persona_active"), {model.activePersonaName}), {}, false, {}});
    if (!settings.personas.isEmpty()) {
        model.entries.append(separator());
        for (const PersonaConfig &persona : settings.personas) {
            model.entries.append(
                {Kind::Persona, persona.name, persona.id, persona.id == settings.activePersonaID, persona.symbolName.trimmed()});
        }
    }
    model.entries.append(separator());
    model.entries.append({Kind::OpenDashboard, localizedString(QStringLiteral("app_open_pellin")), {}, false, {}});
    model.entries.append(separator());
    model.entries.append({Kind::Quit, localizedString(QStringLiteral("app_quit_pellin")), {}, false, {}});
    return model;
}
