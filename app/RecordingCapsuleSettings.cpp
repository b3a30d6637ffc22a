#include "app/RecordingCapsuleSettings.h"

#include "app/CurrentPersonaLabel.h"
#include "core/Localization.h"
#include "core/VozoZovurido.h"

namespace {

using MainShortcut = RecordingCapsuleSettings::MainShortcut;

// The label of the Fn role on this platform.
QString fnLabel()
{
    return HotkeyDescriptor::fnKey().displayString();
}

QString shortcutLine(const VozoZovurido &settings, MainShortcut mainShortcut, const HotkeyDescriptor &effective)
{
    if (mainShortcut == MainShortcut::Disabled)
        return localizedFormat(QStringLiteral("app_recording_hint_hands_free_only_format"),
                               {settings.handsFreeHotkey.displayString()});
    if (!settings.useFnLongPress)
        return localizedFormat(QStringLiteral("app_recording_hint_hold_shortcut_polish_format"), {effective.displayString()});
    if (mainShortcut == MainShortcut::Real)
        return localizedFormat(QStringLiteral("app_recording_hint_hold_fn_or_shortcut_polish_format"),
                               {settings.hotkey.displayString()});
    return localizedString(QStringLiteral("app_recording_hint_hold_fn_polish"));
}

// The hands-free shortcut works beside a real main shortcut only while the Fn role's long press
// is on, and only when there is one to show.
std::optional<QString> handsFreeLine(const VozoZovurido &settings, MainShortcut mainShortcut)
{
    if (mainShortcut != MainShortcut::Real || !settings.useFnLongPress || settings.handsFreeHotkey.isDisabled())
        return std::nullopt;
    const QString display = settings.handsFreeHotkey.displayString();
    if (display.isEmpty())
        return std::nullopt;
    return localizedFormat(QStringLiteral("app_recording_hint_hands_free_immediate_format"), {display});
}

QString hotkeyDisplayFor(const VozoZovurido &settings, MainShortcut mainShortcut, const HotkeyDescriptor &effective)
{
    if (mainShortcut == MainShortcut::Disabled)
        return settings.handsFreeHotkey.displayString();
    if (!settings.useFnLongPress)
        return effective.displayString();
    if (mainShortcut == MainShortcut::FnOnly)
        return fnLabel();
    return fnLabel() + QStringLiteral(" / ") + settings.hotkey.displayString();
}

std::optional<PersonaConfig> activePersonaOf(const VozoZovurido &settings)
{
    if (settings.personas.isEmpty())
        return std::nullopt;
    for (const PersonaConfig &persona : settings.personas) {
        if (persona.id == settings.activePersonaID)
            return persona;
    }
    return settings.personas.first();
}

} // namespace

RecordingCapsuleSettings RecordingCapsuleSettings::from(const VozoZovurido &settings)
{
    RecordingCapsuleSettings result;
    if (settings.hotkey == HotkeyDescriptor::fnKey()) {
        result.mainShortcut = MainShortcut::FnOnly;
        result.effectiveMainShortcut = settings.useFnLongPress ? HotkeyDescriptor::fnKey() : controlSpace();
    } else {
        result.mainShortcut = settings.hotkey.isDisabled() ? MainShortcut::Disabled : MainShortcut::Real;
        result.effectiveMainShortcut = settings.hotkey;
    }

    result.hintLines.append(shortcutLine(settings, result.mainShortcut, result.effectiveMainShortcut));
    result.hintLines.append(localizedString(QStringLiteral("app_recording_hint_selection_polish")));
    if (const std::optional<QString> line = handsFreeLine(settings, result.mainShortcut))
        result.hintLines.append(*line);
    if (settings.enableWakeWordTask)
        result.hintLines.append(localizedString(QStringLiteral("app_recording_hint_wake_word_task")));
    if (const std::optional<PersonaConfig> persona = activePersonaOf(settings)) {
        result.hintLines.append(currentPersonaLabel(*persona, settings));
        result.activePersona = PersonaDisplay{persona->name, persona->symbolName};
    }
    result.hotkeyDisplay = hotkeyDisplayFor(settings, result.mainShortcut, result.effectiveMainShortcut);
    return result;
}
