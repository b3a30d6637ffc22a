#pragma once

#include "core/HotkeyDescriptor.h"
#include "overlays/PersonaDisplay.h"

#include <QString>
#include <QStringList>

#include <optional>

struct VozoZovurido;

// What the recording capsule shows of a settings record: the shortcut label, the hint lines
// under it and the active persona. Texts are in the application language.
struct RecordingCapsuleSettings
{
    // How the main (hold-to-talk) shortcut works.
    enum class MainShortcut {
        // No main shortcut: only the hands-free one starts a dictation.
        Disabled,
        // The Fn role alone (Right Ctrl here), held or, with the long press off, Control + Space.
        FnOnly,
        // A key combination of the user's, with the Fn role beside it while the long press is on.
        Real,
    };

    MainShortcut mainShortcut = MainShortcut::FnOnly;
    // The shortcut that actually starts a hold-to-talk dictation: Control + Space in place of the
    // Fn role while its long press is off.
    HotkeyDescriptor effectiveMainShortcut;
    // In order: the shortcut line, the selection line, the hands-free line, the wake-word line,
    // the persona line; the last three only when they apply.
    QStringList hintLines;
    QString hotkeyDisplay;
    // The persona whose id is the active one, else the first of the list; none for an empty list.
    std::optional<PersonaDisplay> activePersona;

    QString hintText() const { return hintLines.join(QLatin1Char('\n')); }

    static RecordingCapsuleSettings from(const VozoZovurido &settings);

    // Control + Space, which stands in for the Fn role while its long press is off.
    static constexpr HotkeyDescriptor controlSpace() { return {49, HotkeyDescriptor::controlFlag}; }
};
