#include "input/hotkeys/HotkeyManager.h"

#include "input/hotkeys/HotkeyKeyEvents.h"

#include <QStringList>

#include <cmath>
#include <utility>

using namespace HotkeyKeyEvents;

namespace {

constexpr double modifierPressActivationDelay = 0.1;
constexpr double modifierReleaseConfirmationDelay = 0.02;
constexpr double modifierLocalIgnoreWindow = 0.2;
constexpr double modifierDuplicateWindow = 0.001;
constexpr double modifierSyntheticCooldownDuration = 0.3;

// Left and right Command, Shift, Option and Control; Caps Lock (57) is none of them.
bool isModifierKeyCode(quint16 keyCode)
{
    return keyCode >= 54 && keyCode <= 62 && keyCode != 57;
}

QString describeModifierFlags(quint32 flags)
{
    const std::pair<quint32, const char *> symbols[] = {
        {HotkeyDescriptor::eventCommandFlag, "⌘"},
        {HotkeyDescriptor::eventOptionFlag, "⌥"},
        {HotkeyDescriptor::eventControlFlag, "⌃"},
        {HotkeyDescriptor::eventShiftFlag, "⇧"},
    };
    QStringList present;
    for (const auto &[flag, symbol] : symbols) {
        if (flags & flag)
            present.append(QString::fromUtf8(symbol));
    }
    return present.isEmpty() ? QStringLiteral("none") : present.join(QStringLiteral(" + "));
}

} // namespace

// Modifier-only dictation shortcut

bool HotkeyManager::installModifierOnlyEventTap()
{
    if (!m_keyboard.isTrusted())
        return false;
    m_modifierEventTap.reset();
    m_modifierEventTap = m_keyboard.listen(monitorMask, [this](const KeyEvent &event) {
        // Keys posted by programs (our own typing among them) are no presses of the user.
        if (event.isSynthetic)
            return;
        if (event.type == KeyEvent::Type::FlagsChanged)
            handleModifierFlagsChange(event.keyCode, event.modifierFlags);
        else if (event.type == KeyEvent::Type::KeyDown)
            handleModifierCombinationKey(event.keyCode, event.modifierFlags);
    });
    if (!m_modifierEventTap)
        return false;
    resetModifierState();
    m_logger.info(QStringLiteral("Modifier-only 监听已切换为事件 Tap 模式"));
    return true;
}

void HotkeyManager::installModifierOnlyMonitors()
{
    if (!m_modifierHotkeyFlags || m_modifierEventTap || (m_modifierGlobalMonitor && m_modifierLocalMonitor))
        return;
    if (!m_modifierGlobalMonitor)
        m_modifierGlobalMonitor = m_keyboard.monitorGlobally(
            monitorMask, [this](const KeyEvent &event) { handleModifierMonitorEvent(event, false); });
    if (!m_modifierLocalMonitor)
        m_modifierLocalMonitor = m_keyboard.monitorLocally(
            monitorMask, [this](const KeyEvent &event) { handleModifierMonitorEvent(event, true); });
    resetModifierState();
    m_logger.info(QStringLiteral("Modifier-only 监听器已启用 (") + describeModifierFlags(*m_modifierHotkeyFlags)
                  + QStringLiteral(")"));
}

void HotkeyManager::removeModifierOnlyEventTap()
{
    if (!m_modifierEventTap)
        return;
    m_modifierEventTap.reset();
    resetModifierState();
}

void HotkeyManager::removeModifierOnlyMonitors()
{
    if (!m_modifierGlobalMonitor && !m_modifierLocalMonitor)
        return;
    m_modifierGlobalMonitor.reset();
    m_modifierLocalMonitor.reset();
    resetModifierState();
}

void HotkeyManager::refreshModifierOnlyMonitoring()
{
    if (!m_modifierHotkeyFlags) {
        removeModifierOnlyEventTap();
        removeModifierOnlyMonitors();
        return;
    }
    const bool trusted = m_keyboard.isTrusted();
    if (!trusted)
        removeModifierOnlyEventTap();
    if (trusted && !m_modifierEventTap && installModifierOnlyEventTap()) {
        removeModifierOnlyMonitors();
        return;
    }
    if (!m_modifierEventTap)
        installModifierOnlyMonitors();
}

void HotkeyManager::resetModifierState()
{
    // The listener that would have seen the release is changing: end a delivered press now.
    if (m_modifierHotkeyIsPressed)
        deliverKeyUp(DictationRoute::ModifierOnly);
    m_modifierHotkeyIsPressed = false;
    m_modifierTargetKeyIsDown = false;
    m_modifierPressWorkItem.reset();
    m_modifierReleaseWorkItem.reset();
    m_modifierWasUsedInCombination = false;
    m_lastModifierEventSignature.reset();
    m_lastGlobalModifierEvent.reset();
}

void HotkeyManager::handleModifierMonitorEvent(const KeyEvent &event, bool local)
{
    if (!m_modifierHotkeyFlags || !m_modifierHotkeyKeyCode || !isModifierKeyCode(*m_modifierHotkeyKeyCode))
        return;
    if (event.type == KeyEvent::Type::KeyDown) {
        handleModifierCombinationKey(event.keyCode, event.modifierFlags);
        return;
    }
    if (event.type != KeyEvent::Type::FlagsChanged)
        return;
    const ModifierEventSignature signature{event.timestamp, event.keyCode,
                                           event.modifierFlags & HotkeyDescriptor::eventModifierMask};
    // The program's own windows see the event through both monitors; the global one counts.
    if (!local)
        m_lastGlobalModifierEvent = signature;
    else if (m_lastGlobalModifierEvent
             && std::abs(event.timestamp - m_lastGlobalModifierEvent->timestamp) < modifierLocalIgnoreWindow)
        return;
    if (event.keyCode != *m_modifierHotkeyKeyCode)
        return;
    const auto &last = m_lastModifierEventSignature;
    if (last && last->keyCode == signature.keyCode && last->flags == signature.flags
        && std::abs(signature.timestamp - last->timestamp) < modifierDuplicateWindow)
        return;
    m_lastModifierEventSignature = signature;
    handleModifierFlagsChange(event.keyCode, event.modifierFlags);
}

bool HotkeyManager::targetModifierIsIn(quint32 flags) const
{
    return m_modifierHotkeyFlags && (flags & *m_modifierHotkeyFlags) == *m_modifierHotkeyFlags;
}

void HotkeyManager::handleModifierFlagsChange(quint16 keyCode, quint32 flags)
{
    if (!m_modifierHotkeyKeyCode || keyCode != *m_modifierHotkeyKeyCode)
        return;
    if (targetModifierIsIn(flags)) {
        m_modifierReleaseWorkItem.reset();
        m_modifierTargetKeyIsDown = true;
        m_modifierPressWorkItem = m_scheduler->schedule(modifierPressActivationDelay, [this] { activateModifierPress(); });
        return;
    }
    if (!m_modifierHotkeyIsPressed && !m_modifierPressWorkItem && !m_modifierTargetKeyIsDown)
        return;
    m_modifierReleaseWorkItem = m_scheduler->schedule(modifierReleaseConfirmationDelay, [this] { confirmModifierRelease(); });
}

void HotkeyManager::activateModifierPress()
{
    m_modifierPressWorkItem.reset();
    if (!m_modifierTargetKeyIsDown || m_modifierWasUsedInCombination || m_modifierHotkeyIsPressed
        || m_scheduler->now() < m_modifierSyntheticCooldownUntil)
        return;
    m_modifierHotkeyIsPressed = true;
    deliverKeyDown(DictationRoute::ModifierOnly);
}

void HotkeyManager::handleModifierCombinationKey(quint16 keyCode, quint32 flags)
{
    if (!m_modifierHotkeyFlags || isModifierKeyCode(keyCode))
        return;
    if (!m_modifierTargetKeyIsDown) {
        if (!targetModifierIsIn(flags))
            return;
        m_modifierTargetKeyIsDown = true;
    }
    m_modifierWasUsedInCombination = true;
    m_modifierPressWorkItem.reset();
    // Typing Command+C with the right Command key ends a dictation that key started.
    if (m_modifierHotkeyIsPressed) {
        m_modifierHotkeyIsPressed = false;
        deliverKeyUp(DictationRoute::ModifierOnly);
    }
}

void HotkeyManager::confirmModifierRelease()
{
    m_modifierReleaseWorkItem.reset();
    if (targetModifierIsIn(m_keyboard.liveModifierFlags()))
        return;
    m_modifierTargetKeyIsDown = false;
    m_modifierPressWorkItem.reset();
    if (std::exchange(m_modifierWasUsedInCombination, false))
        return;
    if (!m_modifierHotkeyIsPressed)
        return;
    m_modifierHotkeyIsPressed = false;
    m_modifierSyntheticCooldownUntil = m_scheduler->now() + modifierSyntheticCooldownDuration;
    deliverKeyUp(DictationRoute::ModifierOnly);
}
