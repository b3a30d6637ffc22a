#pragma once

#include "core/HotkeyDescriptor.h"
#include "platform/KeyEvent.h"

#include <QSet>

#include <optional>

// How a key event ends or interrupts a shortcut recording.
struct HotkeyCaptureOutcome
{
    enum class Kind {
        Captured,
        // A key went down without any of the four modifiers.
        InvalidCombination,
        // Three or more keys and modifiers were down at once.
        TooManyKeys,
        // A standard system shortcut; the recording goes on so the user can try another.
        ReservedShortcut,
        Cancelled,
    };

    Kind kind = Kind::Cancelled;
    // The shortcut, for Captured and ReservedShortcut.
    std::optional<HotkeyDescriptor> descriptor;

    bool endsRecording() const { return kind != Kind::ReservedShortcut; }

    friend bool operator==(const HotkeyCaptureOutcome &, const HotkeyCaptureOutcome &) = default;
};

// The decisions of a shortcut recording: fed every key event while the recording is on, it says
// when a combination is complete and what it is. Three shapes are taken: one modifier with one
// other key (reported when the key is released), one modifier key alone (reported when it is
// released with nothing else pressed meanwhile), and, where allowed, the Fn key alone. The same
// event may arrive twice (through the field and through the session's keyboard); the second copy
// is dropped.
class HotkeyCaptureCoordinator
{
public:
    // Forgets the recording so far, the last event seen included; called when recording starts
    // or stops.
    void restart();

    // An outcome when the event completes, refuses or cancels the recording. Every outcome
    // except ReservedShortcut leaves the coordinator as after restart(), the last event aside.
    std::optional<HotkeyCaptureOutcome> handle(const KeyEvent &event, bool allowsFnOnly);

    // What is held right now and waits for its release: a modifier key alone or a combination.
    std::optional<HotkeyDescriptor> pendingDescriptor() const;
    // The Fn key is held and may become an Fn-only shortcut.
    bool isFnPending() const { return m_pendingFnOnly; }

    static bool isModifierKeyCode(quint16 keyCode);
    static constexpr quint16 escapeKeyCode = 53;

private:
    bool isSecondCopy(const KeyEvent &event) const;
    void reset();
    void clearPendingModifier();
    HotkeyCaptureOutcome finish(HotkeyCaptureOutcome::Kind kind, std::optional<HotkeyDescriptor> descriptor = std::nullopt);

    std::optional<HotkeyCaptureOutcome> keyDown(const KeyEvent &event);
    std::optional<HotkeyCaptureOutcome> keyUp(const KeyEvent &event);
    std::optional<HotkeyCaptureOutcome> modifiersChanged(const KeyEvent &event, bool allowsFnOnly);
    // Fn let go after it went down while Fn alone may be recorded: the shortcut, unless
    // something else was pressed meanwhile.
    std::optional<HotkeyCaptureOutcome> fnReleased();
    std::optional<HotkeyCaptureOutcome> modifierKeyChanged(const KeyEvent &event, int modifierCount);

    std::optional<KeyEvent> m_lastEvent;
    std::optional<HotkeyDescriptor> m_pendingModifierDescriptor;
    std::optional<quint16> m_pendingModifierKeyCode;
    bool m_pendingFnOnly = false;
    bool m_fnOnlyWasUsedWithKey = false;
    std::optional<HotkeyDescriptor> m_pendingCaptureDescriptor;
    QSet<quint16> m_pressedNonModifierKeys;
};
