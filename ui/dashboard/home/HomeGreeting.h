#pragma once

#include "account/UserAuthState.h"
#include "core/AppLanguage.h"
#include "core/HotkeyDescriptor.h"
#include "core/PersonaConfig.h"

#include <QList>
#include <QString>

// What the home page's greeting line and persona button say, from the settings, the sign-in
// state and the application language. Pure functions.
namespace homegreeting {

struct Hotkeys
{
    HotkeyDescriptor voice;
    QString voiceDescription;
    HotkeyDescriptor handsFree;
};

bool isVoiceHotkeyDisabled(const Hotkeys &hotkeys);
// The shortcut chip's text: the hands-free shortcut while the voice shortcut is off (empty when
// that is off too), else the voice shortcut's description trimmed; "Fn" in any case, or nothing,
// names the Fn role's key.
QString hotkeyDisplay(const Hotkeys &hotkeys);
// The localisation key of the words between the name and the chip: tap while only the hands-free
// shortcut starts dictation, else hold.
QString wordingKey(const Hotkeys &hotkeys);
// The signed-in user's name, else phone number, trimmed; absent when neither is there.
std::optional<QString> greetingName(const UserAuthState &state);
// The active persona, else the first of the list, else the first built-in one.
PersonaConfig currentPersona(const QList<PersonaConfig> &personas, const QString &activePersonaID);

qreal greetingFontSize(AppLanguage language);
qreal personaNameMaxWidth(AppLanguage language);

} // namespace homegreeting
