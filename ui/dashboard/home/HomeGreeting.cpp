#include "ui/dashboard/home/HomeGreeting.h"

namespace homegreeting {

bool isVoiceHotkeyDisabled(const Hotkeys &hotkeys)
{
    return hotkeys.voice.isDisabled();
}

QString hotkeyDisplay(const Hotkeys &hotkeys)
{
    if (isVoiceHotkeyDisabled(hotkeys))
        return hotkeys.handsFree.displayString();
    const QString description = hotkeys.voiceDescription.trimmed();
    if (description.isEmpty() || description.compare(QStringLiteral("fn"), Qt::CaseInsensitive) == 0)
        return HotkeyDescriptor::fnKey().displayString();
    return description;
}

QString wordingKey(const Hotkeys &hotkeys)
{
    return isVoiceHotkeyDisabled(hotkeys) ? QStringLiteral("roda_dashboard_home_greeting_tap_format")
                                          : QStringLiteral("roda_dashboard_home_greeting_hold_format");
}

std::optional<QString> greetingName(const UserAuthState &state)
{
    if (!state.isAuthenticated() || !state.session)
        return std::nullopt;
    for (const std::optional<QString> &candidate : {state.session->userName, state.session->phoneNumber}) {
        const QString trimmed = candidate.value_or(QString()).trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

PersonaConfig currentPersona(const QList<PersonaConfig> &personas, const QString &activePersonaID)
{
    for (const PersonaConfig &persona : personas) {
        if (persona.id == activePersonaID)
            return persona;
    }
    if (!personas.isEmpty())
        return personas.constFirst();
    const QList<PersonaConfig> builtins = PersonaConfig::builtinPersonas();
    return builtins.isEmpty() ? PersonaConfig() : builtins.constFirst();
}

qreal greetingFontSize(AppLanguage language)
{
    return language == AppLanguage::en ? 19 : 22;
}

qreal personaNameMaxWidth(AppLanguage language)
{
    return language == AppLanguage::en ? 200 : 140;
}

} // namespace homegreeting
