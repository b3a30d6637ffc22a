#include "settings/HotkeyRules.h"

#include "core/Localization.h"
#include "input/hotkeys/HotkeyError.h"
#include "platform/GlobalKeyboard.h"

#include "async/Error.h"

namespace HotkeyRules {

QList<HotkeyDescriptor> occupiedHotkeys(const HotkeyDescriptor &descriptor, bool useFnLongPress)
{
    const bool isFn = descriptor == HotkeyDescriptor::fnKey();
    QList<HotkeyDescriptor> occupied{isFn && !useFnLongPress ? controlSpace() : descriptor};
    if (useFnLongPress && !isFn)
        occupied.append(HotkeyDescriptor::fnKey());
    return occupied;
}

QString hotkeyDescription(const HotkeyDescriptor &descriptor, bool useFnLongPress)
{
    if (descriptor.isDisabled())
        return localizedString(QStringLiteral("settings_viewmodel_hotkey_disabled"));
    if (descriptor == HotkeyDescriptor::fnKey() && !useFnLongPress)
        return controlSpace().displayComponents().join(QStringLiteral(" + "));
    if (descriptor == HotkeyDescriptor::fnKey() || descriptor == HotkeyDescriptor::fnSpace())
        return descriptor.displayString();
    return descriptor.displayComponents().join(QStringLiteral(" + "));
}

QString registrationErrorMessage(const HotkeyDescriptor &descriptor, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HotkeyError &failure) {
        if (failure.status() != GlobalKeyboard::shortcutTakenStatus)
            return localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_failed_status_format"),
                                   {failure.status()});
        const bool isSpace = descriptor.keyCode == controlSpace().keyCode;
        if (isSpace && (descriptor.modifierFlags & HotkeyDescriptor::controlFlag))
            return localizedString(QStringLiteral("settings_viewmodel_hotkey_registration_ctrl_space_occupied"));
        if (isSpace && (descriptor.modifierFlags & HotkeyDescriptor::commandFlag))
            return localizedString(QStringLiteral("settings_viewmodel_hotkey_registration_cmd_space_occupied"));
        return localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_shortcut_occupied_format"),
                               {descriptor.displayString()});
    } catch (...) {
        return localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_failed_detail_format"),
                               {async::describeError(error)});
    }
}

} // namespace HotkeyRules
