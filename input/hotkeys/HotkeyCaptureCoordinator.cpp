#include "input/hotkeys/HotkeyCaptureCoordinator.h"

#include <QHash>

#include <bit>
#include <cmath>

namespace {

// Two deliveries of one event carry the same time stamp; distinct events never come this close.
constexpr double sameEventInterval = 0.0001;

// The event flag that each modifier key sets while it is down (left and right Command, Shift,
// Option, Control; not Caps Lock, not Fn).
const QHash<quint16, quint32> &modifierKeyFlags()
{
    static const QHash<quint16, quint32> flags{
        {55, HotkeyDescriptor::eventCommandFlag}, {54, HotkeyDescriptor::eventCommandFlag},
        {56, HotkeyDescriptor::eventShiftFlag},   {60, HotkeyDescriptor::eventShiftFlag},
        {58, HotkeyDescriptor::eventOptionFlag},  {61, HotkeyDescriptor::eventOptionFlag},
        {59, HotkeyDescriptor::eventControlFlag}, {62, HotkeyDescriptor::eventControlFlag},
    };
    return flags;
}

int modifierCount(const KeyEvent &event)
{
    return std::popcount(event.modifierFlags & HotkeyDescriptor::eventModifierMask);
}

} // namespace

bool HotkeyCaptureCoordinator::isModifierKeyCode(quint16 keyCode)
{
    return modifierKeyFlags().contains(keyCode);
}

void HotkeyCaptureCoordinator::restart()
{
    m_lastEvent.reset();
    reset();
}

std::optional<HotkeyCaptureOutcome> HotkeyCaptureCoordinator::handle(const KeyEvent &event, bool allowsFnOnly)
{
    if (isSecondCopy(event))
        return std::nullopt;
    m_lastEvent = event;
    switch (event.type) {
    case KeyEvent::Type::KeyDown:
        return keyDown(event);
    case KeyEvent::Type::KeyUp:
        return keyUp(event);
    case KeyEvent::Type::FlagsChanged:
        return modifiersChanged(event, allowsFnOnly);
    }
    return std::nullopt;
}

std::optional<HotkeyDescriptor> HotkeyCaptureCoordinator::pendingDescriptor() const
{
    return m_pendingCaptureDescriptor ? m_pendingCaptureDescriptor : m_pendingModifierDescriptor;
}

bool HotkeyCaptureCoordinator::isSecondCopy(const KeyEvent &event) const
{
    return m_lastEvent && std::abs(event.timestamp - m_lastEvent->timestamp) < sameEventInterval
        && event.keyCode == m_lastEvent->keyCode && event.type == m_lastEvent->type;
}

void HotkeyCaptureCoordinator::reset()
{
    clearPendingModifier();
    m_pressedNonModifierKeys.clear();
    m_pendingCaptureDescriptor.reset();
}

void HotkeyCaptureCoordinator::clearPendingModifier()
{
    m_pendingModifierDescriptor.reset();
    m_pendingModifierKeyCode.reset();
    m_pendingFnOnly = false;
    m_fnOnlyWasUsedWithKey = false;
}

HotkeyCaptureOutcome HotkeyCaptureCoordinator::finish(HotkeyCaptureOutcome::Kind kind, std::optional<HotkeyDescriptor> descriptor)
{
    reset();
    return {kind, descriptor};
}

std::optional<HotkeyCaptureOutcome> HotkeyCaptureCoordinator::keyDown(const KeyEvent &event)
{
    using Kind = HotkeyCaptureOutcome::Kind;
    if (m_pendingFnOnly)
        m_fnOnlyWasUsedWithKey = true;
    if (event.keyCode == escapeKeyCode)
        return finish(Kind::Cancelled);
    if (!isModifierKeyCode(event.keyCode)) {
        m_pressedNonModifierKeys.insert(event.keyCode);
        m_pendingModifierDescriptor.reset();
        m_pendingModifierKeyCode.reset();
    }
    if (modifierCount(event) + m_pressedNonModifierKeys.size() >= 3)
        return finish(Kind::TooManyKeys);
    const std::optional<HotkeyDescriptor> descriptor = HotkeyDescriptor::fromKeyEvent(event.keyCode, event.modifierFlags);
    if (!descriptor)
        return finish(Kind::InvalidCombination);
    if (descriptor->isModifierOnly())
        return std::nullopt;
    if (descriptor->isReservedSystemShortcut()) {
        reset();
        return HotkeyCaptureOutcome{Kind::ReservedShortcut, descriptor};
    }
    m_pendingCaptureDescriptor = descriptor;
    return std::nullopt;
}

std::optional<HotkeyCaptureOutcome> HotkeyCaptureCoordinator::keyUp(const KeyEvent &event)
{
    if (!isModifierKeyCode(event.keyCode))
        m_pressedNonModifierKeys.remove(event.keyCode);
    // The key's release completes the combination, whether or not the modifier went up first.
    if (m_pendingCaptureDescriptor && m_pressedNonModifierKeys.isEmpty())
        return finish(HotkeyCaptureOutcome::Kind::Captured, m_pendingCaptureDescriptor);
    return std::nullopt;
}

std::optional<HotkeyCaptureOutcome> HotkeyCaptureCoordinator::modifiersChanged(const KeyEvent &event, bool allowsFnOnly)
{
    const int count = modifierCount(event);
    if (count >= 3)
        return finish(HotkeyCaptureOutcome::Kind::TooManyKeys);
    if (count >= 1 && m_pendingFnOnly)
        m_fnOnlyWasUsedWithKey = true;
    const bool fnDown = event.modifierFlags & HotkeyDescriptor::eventFnFlag;
    if (allowsFnOnly && fnDown && !m_pendingFnOnly) {
        m_pendingFnOnly = true;
        m_fnOnlyWasUsedWithKey = count > 0;
    } else if (allowsFnOnly && !fnDown && m_pendingFnOnly) {
        return fnReleased();
    }
    if (!isModifierKeyCode(event.keyCode))
        return std::nullopt;
    return modifierKeyChanged(event, count);
}

std::optional<HotkeyCaptureOutcome> HotkeyCaptureCoordinator::fnReleased()
{
    if (!m_fnOnlyWasUsedWithKey)
        return finish(HotkeyCaptureOutcome::Kind::Captured, HotkeyDescriptor::fnKey());
    m_pendingFnOnly = false;
    m_fnOnlyWasUsedWithKey = false;
    return std::nullopt;
}

std::optional<HotkeyCaptureOutcome> HotkeyCaptureCoordinator::modifierKeyChanged(const KeyEvent &event, int count)
{
    if (!m_pendingModifierDescriptor) {
        // Only the key's own press starts a pending modifier: the release of one modifier while
        // another is held leaves a single flag behind that belongs to a different key.
        const bool pressed = event.modifierFlags & modifierKeyFlags().value(event.keyCode);
        const std::optional<HotkeyDescriptor> descriptor = HotkeyDescriptor::fromKeyEvent(event.keyCode, event.modifierFlags);
        if (count == 1 && pressed && descriptor && descriptor->isModifierOnly()) {
            m_pendingModifierDescriptor = descriptor;
            m_pendingModifierKeyCode = event.keyCode;
        }
        return std::nullopt;
    }
    if (count == 1 && event.keyCode == m_pendingModifierKeyCode)
        return std::nullopt;
    if (count == 0 && !m_pendingCaptureDescriptor && m_pressedNonModifierKeys.isEmpty())
        return finish(HotkeyCaptureOutcome::Kind::Captured, m_pendingModifierDescriptor);
    clearPendingModifier();
    return std::nullopt;
}
