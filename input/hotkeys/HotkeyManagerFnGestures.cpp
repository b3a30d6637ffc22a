#include "input/hotkeys/HotkeyManager.h"

#include "input/hotkeys/HotkeyKeyEvents.h"

#include <algorithm>

using namespace HotkeyKeyEvents;

namespace {

constexpr quint16 fnKeyCode = 63;
constexpr double fnMinimumHoldDelay = 0.1;
constexpr double fnReleaseConfirmationDelay = 0.02;

// A press of Fn at most this long is a tap.
double shortTapThreshold(double doubleTapInterval)
{
    return std::min(doubleTapInterval, std::max(0.18, 0.45 * doubleTapInterval));
}

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Fn gestures

bool HotkeyManager::fnDictationGestureEnabled() const
{
    return m_fnLongPressEnabled || m_fnDoubleTapEnabled || m_fnSpaceShortcutEnabled;
}

void HotkeyManager::updateFnLongPress(bool enabled, double activationDelay)
{
    post([this, enabled, activationDelay] {
        m_fnLongPressEnabled = enabled;
        m_fnActivationDelay = activationDelay;
        refreshFnMonitors();
    });
}

void HotkeyManager::updateFnDoubleTap(bool enabled, double interval)
{
    post([this, enabled, interval] {
        m_fnDoubleTapEnabled = enabled;
        m_fnDoubleTapInterval = interval;
        refreshFnMonitors();
    });
}

void HotkeyManager::refreshFnMonitors()
{
    if (!fnDictationGestureEnabled() && !m_fnSingleTapEnabled && !m_handsFreeModifierFlags) {
        removeFnMonitors();
        return;
    }
    if (!m_keyboard.isTrusted())
        m_logger.info(QStringLiteral("当前无辅助功能权限，尝试启用 Local 模式"));
    if (monitorMask != m_fnMonitorMask)
        removeFnMonitors();
    installFnMonitors(monitorMask);
}

void HotkeyManager::installFnMonitors(KeyEvent::Types mask)
{
    if (m_fnGlobalMonitor && m_fnLocalMonitor)
        return;
    const auto handler = [this](const KeyEvent &event) { handleFnMonitorEvent(event); };
    if (!m_fnGlobalMonitor)
        m_fnGlobalMonitor = m_keyboard.monitorGlobally(mask, handler);
    if (!m_fnLocalMonitor)
        m_fnLocalMonitor = m_keyboard.monitorLocally(mask, handler);
    m_fnMonitorMask = mask;
    m_logger.info(QStringLiteral("Fn 监听器刷新完毕 (Global: %1, Local: %2)")
                      .arg(trueOrFalse(bool(m_fnGlobalMonitor)), trueOrFalse(bool(m_fnLocalMonitor))));
}

void HotkeyManager::removeFnMonitors()
{
    m_fnGlobalMonitor.reset();
    m_fnLocalMonitor.reset();
    dropPendingFnHold();
    m_fnReleaseWorkItem.reset();
    m_fnMonitorMask = {};
    // Without its listeners the release would never be seen: end a recognised hold now.
    if (m_fnTriggered)
        deliverKeyUp(DictationRoute::Fn);
    m_fnIsPressed = false;
    m_fnTriggered = false;
    m_fnSpaceConsumed = false;
    m_fnWasUsedInCombination = false;
    cancelFnSingleTap();
    m_fnLastTapTimestamp = distantPast;
    m_logger.info(fnDictationGestureEnabled() ? QStringLiteral("Fn 手势监听已重置") : QStringLiteral("Fn 手势监听已关闭"));
}

void HotkeyManager::handleFnMonitorEvent(const KeyEvent &event)
{
    if (event.type == KeyEvent::Type::FlagsChanged) {
        handleFnFlagsChanged(event);
        handleHandsFreeModifierFlagsChanged(event);
    } else if (event.type == KeyEvent::Type::KeyDown) {
        handleFnCombination(event);
        handleFnSpace(event);
        if (m_handsFreeModifierIsPressed)
            m_handsFreeModifierWasUsedInCombination = true;
    }
}

void HotkeyManager::handleFnFlagsChanged(const KeyEvent &event)
{
    if (event.modifierFlags & HotkeyDescriptor::eventFnFlag) {
        if (m_fnIsPressed)
            return;
        m_fnIsPressed = true;
        m_fnDownTimestamp = event.timestamp;
        m_fnReleaseWorkItem.reset();
        m_fnWasUsedInCombination = false;
        if (m_fnLongPressEnabled) {
            const double delay = std::max(fnMinimumHoldDelay, m_fnActivationDelay);
            m_fnHoldWorkItem = m_scheduler->schedule(delay, [this] { recogniseFnHold(); });
            deliverPendingHold();
        }
        return;
    }
    if (!m_fnIsPressed)
        return;
    const double releaseTime = event.timestamp;
    m_fnReleaseWorkItem = m_scheduler->schedule(fnReleaseConfirmationDelay,
                                                [this, releaseTime] { confirmFnRelease(releaseTime); });
}

void HotkeyManager::recogniseFnHold()
{
    m_fnHoldWorkItem.reset();
    if (!m_fnIsPressed || m_fnWasUsedInCombination || m_fnTriggered)
        return;
    m_fnTriggered = true;
    deliverKeyDown(DictationRoute::Fn);
}

void HotkeyManager::confirmFnRelease(double releaseTime)
{
    // A flags event without Fn while the key is in fact still down is no release.
    if (m_keyboard.liveModifierFlags() & HotkeyDescriptor::eventFnFlag) {
        m_fnReleaseWorkItem.reset();
        return;
    }
    handleFnRelease(releaseTime);
}

void HotkeyManager::handleFnCombination(const KeyEvent &event)
{
    if (event.isAutoRepeat || event.keyCode == fnKeyCode || !(m_fnIsPressed || m_fnHoldWorkItem))
        return;
    m_fnWasUsedInCombination = true;
    m_fnLastTapTimestamp = distantPast;
    cancelFnSingleTap();
    dropPendingFnHold();
}

void HotkeyManager::dropPendingFnHold()
{
    if (std::exchange(m_fnHoldWorkItem, {}))
        deliverPendingHoldDropped();
}

void HotkeyManager::handleFnSpace(const KeyEvent &event)
{
    if (!m_fnSpaceShortcutEnabled || event.keyCode != spaceKeyCode || event.isAutoRepeat || m_fnSpaceConsumed)
        return;
    if (!m_fnIsPressed && !(event.modifierFlags & HotkeyDescriptor::eventFnFlag))
        return;
    m_fnSpaceConsumed = true;
    m_fnLastTapTimestamp = distantPast;
    cancelFnSingleTap();
    deliverHandsFreeShortcut();
}

void HotkeyManager::handleFnRelease(double releaseTime)
{
    m_fnIsPressed = false;
    m_fnReleaseWorkItem.reset();
    dropPendingFnHold();
    const double duration = releaseTime - m_fnDownTimestamp;
    const bool triggered = std::exchange(m_fnTriggered, false);
    const bool usedInCombination = std::exchange(m_fnWasUsedInCombination, false);
    const bool spaceConsumed = std::exchange(m_fnSpaceConsumed, false);
    const bool isShort = duration <= shortTapThreshold(m_fnDoubleTapInterval);

    if (triggered)
        deliverKeyUp(DictationRoute::Fn);
    if (usedInCombination) {
        m_fnLastTapTimestamp = distantPast;
        cancelFnSingleTap();
        return;
    }
    if (m_fnDoubleTapEnabled && !spaceConsumed && isShort) {
        const double now = m_scheduler->now();
        if (now - m_fnLastTapTimestamp > m_fnDoubleTapInterval) {
            m_fnLastTapTimestamp = now;
            if (m_fnSingleTapEnabled)
                scheduleFnSingleTap(now);
            return;
        }
        m_fnLastTapTimestamp = distantPast;
        cancelFnSingleTap();
        post([this] {
            if (onFnDoubleTap)
                onFnDoubleTap();
        });
        return;
    }
    m_fnLastTapTimestamp = distantPast;
    if (!spaceConsumed && m_fnSingleTapEnabled && isShort) {
        cancelFnSingleTap();
        deliverHandsFreeShortcut();
    }
}

void HotkeyManager::scheduleFnSingleTap(double tapDate)
{
    m_fnSingleTapTimestamp = tapDate;
    m_fnSingleTapWorkItem = m_scheduler->schedule(m_fnDoubleTapInterval, [this, tapDate] {
        m_fnSingleTapWorkItem.reset();
        // A second tap, a combination or Fn + Space moved one of the dates; a press still held
        // may become a hold.
        if (!m_fnSingleTapEnabled || m_fnSingleTapTimestamp != tapDate || m_fnLastTapTimestamp != tapDate || m_fnIsPressed)
            return;
        m_fnSingleTapTimestamp = distantPast;
        m_fnLastTapTimestamp = distantPast;
        deliverHandsFreeShortcut();
    });
}

void HotkeyManager::cancelFnSingleTap()
{
    m_fnSingleTapWorkItem.reset();
    m_fnSingleTapTimestamp = distantPast;
}
