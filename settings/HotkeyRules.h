#pragma once

#include "core/HotkeyDescriptor.h"

#include <QList>
#include <QString>

#include <exception>

// How the settings treat the two dictation shortcuts: what the push-to-talk shortcut occupies,
// how a shortcut is written, and what the user reads when one cannot be registered.
namespace HotkeyRules {

// Control+Space: what the Fn key stands for while Fn long press is off.
constexpr HotkeyDescriptor controlSpace()
{
    return {49, HotkeyDescriptor::controlFlag};
}

// The shortcuts the push-to-talk shortcut takes: Fn with long press gives [Fn], Fn without it
// [Control+Space]; another shortcut X gives [X], and [X, Fn] with long press.
QList<HotkeyDescriptor> occupiedHotkeys(const HotkeyDescriptor &descriptor, bool useFnLongPress);

// The text of the push-to-talk shortcut: the disabled text, "Fn" (Control+Space without long
// press), "Fn + Space", else its key labels joined with " + ".
QString hotkeyDescription(const HotkeyDescriptor &descriptor, bool useFnLongPress);

// What the user reads when `descriptor` could not be registered because of `error`.
QString registrationErrorMessage(const HotkeyDescriptor &descriptor, const std::exception_ptr &error);

} // namespace HotkeyRules
