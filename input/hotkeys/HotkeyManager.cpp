#include "input/hotkeys/HotkeyManager.h"

#include "input/hotkeys/HotkeyError.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double accessibilityPollInterval = 2.0;

constexpr quint16 fnKeyCode = 63;
constexpr quint16 spaceKeyCode = 49;
constexpr double fnMinimumHoldDelay = 0.1;
constexpr double fnReleaseConfirmationDelay = 0.02;

constexpr double modifierPressActivationDelay = 0.1;
constexpr double modifierReleaseConfirmationDelay = 0.02;
constexpr double modifierLocalIgnoreWindow = 0.2;
constexpr double modifierDuplicateWindow = 0.001;
constexpr double modifierSyntheticCooldownDuration = 0.3;

constexpr double handsFreeModifierCooldownDuration = 0.5;
constexpr double inputSourceRestoreDelay = 0.08;

const KeyEvent::Types monitorMask = KeyEvent::Types(KeyEvent::Type::KeyDown) | KeyEvent::Type::FlagsChanged;

// Left and right Command, Shift, Option and Control; Caps Lock (57) is none of them.
bool isModifierKeyCode(quint16 keyCode)
{
    return keyCode >= 54 && keyCode <= 62 && keyCode != 57;
}

// The key of the event is the shortcut's, and every modifier of the shortcut is held; further
// modifiers do not matter, so Command+K also matches Command+Shift+K.
bool matches(const HotkeyDescriptor &descriptor, const KeyEvent &event)
{
    const quint32 required = descriptor.eventModifierFlags();
    return event.keyCode == descriptor.keyCode && (event.modifierFlags & required) == required;
}

// A press of Fn at most this long is a tap.
double shortTapThreshold(double doubleTapInterval)
{
    return std::min(doubleTapInterval, std::max(0.18, 0.45 * doubleTapInterval));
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

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

HotkeyManager::HotkeyManager(GlobalKeyboard &keyboard, KeyboardInputSources &inputSources, RodaLogger logger,
                             std::shared_ptr<HotkeyScheduler> scheduler, QObject *parent)
    : QObject(parent)
    , m_keyboard(keyboard)
    , m_inputSources(inputSources)
    , m_logger(std::move(logger))
    , m_scheduler(std::move(scheduler))
    , m_isAccessibilityTrusted(keyboard.isTrusted())
{
    connect(&keyboard, &GlobalKeyboard::shortcutPressed, this, [this](quint32 id) { handleShortcutEvent(id, true); });
    connect(&keyboard, &GlobalKeyboard::shortcutReleased, this, [this](quint32 id) { handleShortcutEvent(id, false); });
    refreshFnMonitors();
    startAccessibilityMonitoring();
}

HotkeyManager::~HotkeyManager()
{
    // The listeners and the pending work are members and go with the manager; the registered
    // shortcuts are the keyboard's and are given back here.
    if (m_dictationShortcutRegistered)
        m_keyboard.unregisterShortcut(dictationHotkeyID);
    if (m_handsFreeHotkeyRegistered)
        m_keyboard.unregisterShortcut(handsFreeHotkeyID);
    unregisterPersonaHotkeys();
}

// Delivery

void HotkeyManager::post(std::function<void()> work)
{
    m_scheduler->post([self = QPointer<HotkeyManager>(this), work = std::move(work)] {
        if (self)
            work();
    });
}

bool HotkeyManager::gateIsOpen() const
{
    return !m_dictationShortcutCaptureActive && m_scheduler->now() >= m_dictationShortcutSuppressedUntil;
}

void HotkeyManager::deliverKeyDown(DictationRoute route)
{
    post([this, route] {
        // A second key-down while one is held (auto-repeat, or another hook) starts nothing.
        if (m_heldRoute != DictationRoute::None || !gateIsOpen())
            return;
        captureCurrentInputSourceIfNeeded();
        m_heldRoute = route;
        if (onKeyDown)
            onKeyDown();
    });
}

void HotkeyManager::deliverKeyUp(DictationRoute route)
{
    // Not gated: a key-up belongs to its delivered key-down, and a recording must not stay on
    // because a capture or a mute began while the key was held.
    post([this, route] {
        if (m_heldRoute != route)
            return;
        m_heldRoute = DictationRoute::None;
        scheduleInputSourceRestore();
        if (onKeyUp)
            onKeyUp();
    });
}

void HotkeyManager::deliverHandsFreeShortcut()
{
    post([this] {
        if (gateIsOpen() && onHandsFreeShortcut)
            onHandsFreeShortcut();
    });
}

void HotkeyManager::handleShortcutEvent(quint32 id, bool pressed)
{
    if (id == dictationHotkeyID) {
        if (pressed)
            deliverKeyDown(DictationRoute::Shortcut);
        else
            deliverKeyUp(DictationRoute::Shortcut);
    } else if (id == handsFreeHotkeyID) {
        if (pressed)
            deliverHandsFreeShortcut();
    } else if (pressed && m_personaIndexByHotkeyID.contains(id)) {
        const int index = m_personaIndexByHotkeyID.value(id);
        post([this, index] {
            if (onPersonaShortcut)
                onPersonaShortcut(index);
        });
    }
}

void HotkeyManager::setDictationShortcutCaptureActive(bool active)
{
    post([this, active] { m_dictationShortcutCaptureActive = active; });
}

void HotkeyManager::suppressDictationShortcut(double seconds)
{
    post([this, seconds] {
        if (seconds > 0)
            m_dictationShortcutSuppressedUntil = std::max(m_dictationShortcutSuppressedUntil, m_scheduler->now() + seconds);
    });
}

// Dictation shortcut

void HotkeyManager::registerHotkey(const HotkeyDescriptor &descriptor)
{
    resetDictationShortcut();
    if (descriptor.modifierOnlyFlags()) {
        registerModifierOnlyHotkey(descriptor);
        return;
    }
    const QString display = descriptor.displayString();
    const qint32 status = m_keyboard.registerShortcut(dictationHotkeyID, descriptor.keyCode, descriptor.modifierFlags);
    if (status == GlobalKeyboard::shortcutTakenStatus) {
        if (!installFallbackHotkeyMonitor(descriptor)) {
            m_logger.error(QStringLiteral("Failed to install fallback hotkey monitor for ") + display);
            throw HotkeyError::registrationFailed(status);
        }
        adoptDescriptor(descriptor);
        m_logger.error(QStringLiteral("系统已占用 ") + display + QStringLiteral("，已启用事件拦截降级方案"));
        return;
    }
    if (status != GlobalKeyboard::successStatus) {
        m_logger.error(QStringLiteral("Failed to register hotkey, status: %1").arg(status));
        throw HotkeyError::registrationFailed(status);
    }
    adoptDescriptor(descriptor);
    removeFallbackHotkeyMonitor();
    m_dictationShortcutRegistered = true;
    m_logger.info(QStringLiteral("Registered hotkey ") + display);
}

void HotkeyManager::unregisterHotkey()
{
    resetDictationShortcut();
    m_currentDescriptor = HotkeyDescriptor::fnKey();
}

void HotkeyManager::resetDictationShortcut()
{
    if (m_dictationShortcutRegistered) {
        m_keyboard.unregisterShortcut(dictationHotkeyID);
        m_dictationShortcutRegistered = false;
        // The keyboard reports no release of a shortcut it no longer holds.
        deliverKeyUp(DictationRoute::Shortcut);
    }
    removeFallbackHotkeyMonitor();
    removeModifierOnlyEventTap();
    removeModifierOnlyMonitors();
    m_modifierHotkeyFlags.reset();
    m_modifierHotkeyKeyCode.reset();
    m_modifierTargetKeyIsDown = false;
    m_modifierWasUsedInCombination = false;
}

void HotkeyManager::adoptDescriptor(const HotkeyDescriptor &descriptor)
{
    m_currentDescriptor = descriptor;
    // Control+Space also switches the input source; the one in use at key-down is put back.
    m_shouldRestoreInputSource = descriptor.keyCode == spaceKeyCode && (descriptor.modifierFlags & HotkeyDescriptor::controlFlag);
    m_capturedInputSource.reset();
}

void HotkeyManager::registerModifierOnlyHotkey(const HotkeyDescriptor &descriptor)
{
    adoptDescriptor(descriptor);
    m_modifierHotkeyFlags = descriptor.eventModifierFlags();
    m_modifierHotkeyKeyCode = quint16(descriptor.keyCode);
    m_modifierHotkeyIsPressed = false;
    m_modifierTargetKeyIsDown = false;
    if (!installModifierOnlyEventTap())
        installModifierOnlyMonitors();
    m_logger.info(QStringLiteral("Registered modifier-only hotkey ") + descriptor.displayString());
}

bool HotkeyManager::installFallbackHotkeyMonitor(const HotkeyDescriptor &descriptor)
{
    if (!m_keyboard.isTrusted()) {
        m_logger.error(QStringLiteral("辅助功能权限未开启，无法拦截系统快捷键 ") + descriptor.displayString());
        return false;
    }
    removeFallbackHotkeyMonitor();
    const KeyEvent::Types types = KeyEvent::Types(KeyEvent::Type::KeyDown) | KeyEvent::Type::KeyUp;
    auto tap = m_keyboard.intercept(types, [this](const KeyEvent &event) { return handleFallbackTapEvent(event); });
    if (!tap)
        return false;
    m_fallbackHotkeyDescriptor = descriptor;
    m_fallbackHotkeyIsPressed = false;
    m_fallbackHotkeyTap = std::move(tap);
    m_fallbackTapEnabled = true;
    m_logger.info(QStringLiteral("已启用 ") + descriptor.displayString() + QStringLiteral(" 的事件拦截降级方案"));
    return true;
}

void HotkeyManager::removeFallbackHotkeyMonitor()
{
    if (m_fallbackHotkeyIsPressed)
        deliverKeyUp(DictationRoute::Fallback);
    m_fallbackHotkeyTap.reset();
    m_fallbackHotkeyDescriptor.reset();
    m_fallbackHotkeyIsPressed = false;
    m_fallbackTapEnabled = false;
}

bool HotkeyManager::handleFallbackTapEvent(const KeyEvent &event)
{
    if (!m_fallbackHotkeyDescriptor || !m_fallbackTapEnabled)
        return false;
    if (event.type == KeyEvent::Type::KeyDown && matches(*m_fallbackHotkeyDescriptor, event)) {
        if (!m_fallbackHotkeyIsPressed) {
            m_fallbackHotkeyIsPressed = true;
            deliverKeyDown(DictationRoute::Fallback);
        }
        return true;
    }
    // Only the release of the shortcut's own key is taken; the key-ups of other keys belong to
    // the applications that saw them go down.
    if (event.type == KeyEvent::Type::KeyUp && m_fallbackHotkeyIsPressed
        && event.keyCode == m_fallbackHotkeyDescriptor->keyCode) {
        m_fallbackHotkeyIsPressed = false;
        deliverKeyUp(DictationRoute::Fallback);
        return true;
    }
    return false;
}

void HotkeyManager::setFallbackTapEnabled(bool enabled)
{
    if (!m_fallbackHotkeyTap)
        return;
    if (!enabled && m_fallbackHotkeyIsPressed) {
        // The release will no longer be seen.
        m_fallbackHotkeyIsPressed = false;
        deliverKeyUp(DictationRoute::Fallback);
    }
    m_fallbackTapEnabled = enabled;
}

// Accessibility watchdog

void HotkeyManager::startAccessibilityMonitoring()
{
    m_accessibilityMonitorTimer = m_scheduler->schedule(accessibilityPollInterval, [this] {
        startAccessibilityMonitoring();
        checkAccessibilityTrust();
    });
}

void HotkeyManager::checkAccessibilityTrust()
{
    const bool trusted = m_keyboard.isTrusted();
    if (trusted == m_isAccessibilityTrusted) {
        if (fnDictationGestureEnabled() && !m_fnGlobalMonitor && !m_fnLocalMonitor)
            refreshFnMonitors();
        if (m_modifierHotkeyFlags && !m_modifierGlobalMonitor && !m_modifierLocalMonitor)
            refreshModifierOnlyMonitoring();
        return;
    }
    m_isAccessibilityTrusted = trusted;
    if (!trusted) {
        m_logger.error(QStringLiteral("辅助功能权限失效，降级为前台监听模式"));
        refreshFnMonitors();
        refreshModifierOnlyMonitoring();
        setFallbackTapEnabled(false);
        return;
    }
    m_logger.info(QStringLiteral("辅助功能权限已授予，升级为全功能监听"));
    removeFnMonitors();
    refreshFnMonitors();
    refreshModifierOnlyMonitoring();
    setFallbackTapEnabled(true);
}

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
    m_fnHoldWorkItem.reset();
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
    m_fnHoldWorkItem.reset();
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
    m_fnHoldWorkItem.reset();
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

// Hands-free and persona shortcuts

void HotkeyManager::updateHandsFreeHotkey(HotkeyDescriptor descriptor)
{
    post([this, descriptor] { applyHandsFreeHotkey(descriptor); });
}

void HotkeyManager::applyHandsFreeHotkey(const HotkeyDescriptor &descriptor)
{
    m_handsFreeHotkeyDescriptor = descriptor;
    clearHandsFreeHotkey();
    m_fnSpaceShortcutEnabled = false;
    bool isKeyCombination = false;
    if (descriptor == HotkeyDescriptor::fnKey()) {
        m_fnSingleTapEnabled = true;
        m_logger.info(QStringLiteral("免按模式快捷键设置为 Fn"));
    } else if (descriptor == HotkeyDescriptor::fnSpace()) {
        m_fnSpaceShortcutEnabled = true;
        m_logger.info(QStringLiteral("免按模式快捷键设置为默认 Fn + Space"));
    } else if (descriptor.isDisabled()) {
        m_logger.info(QStringLiteral("免按模式快捷键已禁用"));
    } else if (descriptor.modifierOnlyFlags()) {
        m_handsFreeModifierFlags = descriptor.eventModifierFlags();
        m_handsFreeModifierKeyCode = quint16(descriptor.keyCode);
        m_logger.info(QStringLiteral("免按模式快捷键设置为修饰键 ") + descriptor.displayString());
    } else {
        isKeyCombination = true;
    }
    refreshFnMonitors();
    if (isKeyCombination)
        registerHandsFreeHotkey(descriptor);
}

void HotkeyManager::clearHandsFreeHotkey()
{
    if (m_handsFreeHotkeyRegistered) {
        m_keyboard.unregisterShortcut(handsFreeHotkeyID);
        m_handsFreeHotkeyRegistered = false;
    }
    m_handsFreeHotkeyTap.reset();
    m_handsFreeModifierFlags.reset();
    m_handsFreeModifierKeyCode.reset();
    m_handsFreeModifierIsPressed = false;
    m_fnSingleTapEnabled = false;
    cancelFnSingleTap();
}

void HotkeyManager::registerHandsFreeHotkey(const HotkeyDescriptor &descriptor)
{
    const QString display = descriptor.displayString();
    const qint32 status = m_keyboard.registerShortcut(handsFreeHotkeyID, descriptor.keyCode, descriptor.modifierFlags);
    if (status == GlobalKeyboard::shortcutTakenStatus) {
        if (installHandsFreeHotkeyTap(descriptor))
            m_logger.error(QStringLiteral("系统已占用 ") + display + QStringLiteral("，已启用事件拦截方案作为免按模式快捷键"));
        else
            m_logger.error(QStringLiteral("无法设置免按模式快捷键 ") + display);
        return;
    }
    if (status != GlobalKeyboard::successStatus) {
        m_logger.error(QStringLiteral("注册免按模式快捷键失败, status: %1").arg(status));
        return;
    }
    m_handsFreeHotkeyRegistered = true;
    m_logger.info(QStringLiteral("免按模式快捷键已注册 ") + display);
}

bool HotkeyManager::installHandsFreeHotkeyTap(const HotkeyDescriptor &descriptor)
{
    if (!m_keyboard.isTrusted()) {
        m_logger.error(QStringLiteral("辅助功能权限未开启，无法拦截系统快捷键 ") + descriptor.displayString());
        return false;
    }
    m_handsFreeHotkeyTap = m_keyboard.intercept(KeyEvent::Type::KeyDown,
                                                [this](const KeyEvent &event) { return handleHandsFreeTapEvent(event); });
    return bool(m_handsFreeHotkeyTap);
}

bool HotkeyManager::handleHandsFreeTapEvent(const KeyEvent &event)
{
    if (event.type != KeyEvent::Type::KeyDown || !matches(m_handsFreeHotkeyDescriptor, event))
        return false;
    // The repeats of a held combination are taken too, but trigger nothing more.
    if (!event.isAutoRepeat)
        deliverHandsFreeShortcut();
    return true;
}

void HotkeyManager::handleHandsFreeModifierFlagsChanged(const KeyEvent &event)
{
    if (!m_handsFreeModifierFlags || !m_handsFreeModifierKeyCode || event.keyCode != *m_handsFreeModifierKeyCode)
        return;
    const quint32 flags = *m_handsFreeModifierFlags;
    if ((event.modifierFlags & flags) == flags) {
        if (!m_handsFreeModifierIsPressed && m_scheduler->now() >= m_handsFreeModifierCooldownUntil) {
            m_handsFreeModifierIsPressed = true;
            m_handsFreeModifierWasUsedInCombination = false;
        }
        return;
    }
    if (!m_handsFreeModifierIsPressed)
        return;
    m_handsFreeModifierIsPressed = false;
    if (std::exchange(m_handsFreeModifierWasUsedInCombination, false))
        return;
    m_handsFreeModifierCooldownUntil = m_scheduler->now() + handsFreeModifierCooldownDuration;
    deliverHandsFreeShortcut();
}

void HotkeyManager::registerPersonaHotkeys(QMap<quint16, int> mapping)
{
    post([this, mapping] { applyPersonaHotkeys(mapping); });
}

void HotkeyManager::applyPersonaHotkeys(const QMap<quint16, int> &mapping)
{
    unregisterPersonaHotkeys();
    QList<std::pair<int, quint16>> entries;
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        // A negative index would collide with the ids of the other shortcuts.
        if (it.value() >= 0)
            entries.append({it.value(), it.key()});
    }
    std::sort(entries.begin(), entries.end());
    int registered = 0;
    for (const auto &[index, keyCode] : entries) {
        const quint32 id = personaHotkeyBaseID + quint32(index);
        const qint32 status = m_keyboard.registerShortcut(id, keyCode, HotkeyDescriptor::optionFlag);
        if (status != GlobalKeyboard::successStatus) {
            m_logger.error(QStringLiteral("Failed to register persona hotkey index %1, status: %2").arg(index).arg(status));
            continue;
        }
        m_personaIndexByHotkeyID.insert(id, index);
        ++registered;
    }
    if (registered > 0)
        m_logger.info(QStringLiteral("Persona 快捷键已注册 %1 个").arg(registered));
}

void HotkeyManager::unregisterPersonaHotkeys()
{
    for (auto it = m_personaIndexByHotkeyID.cbegin(); it != m_personaIndexByHotkeyID.cend(); ++it)
        m_keyboard.unregisterShortcut(it.key());
    m_personaIndexByHotkeyID.clear();
}

// Input source

void HotkeyManager::captureCurrentInputSourceIfNeeded()
{
    m_inputSourceRestoreWorkItem.reset();
    if (!m_shouldRestoreInputSource) {
        m_capturedInputSource.reset();
        return;
    }
    m_capturedInputSource = m_inputSources.currentSource();
    if (!m_capturedInputSource)
        m_logger.error(QStringLiteral("无法读取当前键盘输入法，跳过还原"));
}

void HotkeyManager::scheduleInputSourceRestore()
{
    if (!m_shouldRestoreInputSource) {
        m_capturedInputSource.reset();
        return;
    }
    m_inputSourceRestoreWorkItem = m_scheduler->schedule(inputSourceRestoreDelay,
                                                         [this] { restoreCapturedInputSourceIfNeeded(); });
}

void HotkeyManager::restoreCapturedInputSourceIfNeeded()
{
    m_inputSourceRestoreWorkItem.reset();
    if (!m_shouldRestoreInputSource || !m_capturedInputSource)
        return;
    const KeyboardInputSource captured = *std::exchange(m_capturedInputSource, std::nullopt);
    const std::optional<KeyboardInputSource> current = m_inputSources.currentSource();
    const std::optional<QString> currentID = current ? current->identifier : std::nullopt;
    if (currentID == captured.identifier)
        return;
    const qint32 status = m_inputSources.select(captured);
    if (status != KeyboardInputSources::successStatus) {
        m_logger.error(QStringLiteral("还原键盘输入法失败，状态码：%1").arg(status));
        return;
    }
    m_logger.debug(captured.identifier ? QStringLiteral("已还原键盘输入法：") + *captured.identifier
                                       : QStringLiteral("已还原键盘输入法"));
}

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
