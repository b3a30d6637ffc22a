#include "input/hotkeys/HotkeyManager.h"

#include "input/hotkeys/HotkeyError.h"
#include "input/hotkeys/HotkeyKeyEvents.h"

#include <QPointer>

#include <utility>

using namespace HotkeyKeyEvents;

namespace {

constexpr double accessibilityPollInterval = 2.0;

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

bool HotkeyManager::acceptsKeyDown() const
{
    // A second key-down while one is held (auto-repeat, or another hook) starts nothing.
    return m_heldRoute == DictationRoute::None && gateIsOpen();
}

void HotkeyManager::deliverKeyDown(DictationRoute route)
{
    post([this, route] {
        if (!acceptsKeyDown()) {
            tellPendingHoldDropped();
            return;
        }
        captureCurrentInputSourceIfNeeded();
        m_heldRoute = route;
        // The recording that starts now takes what the pending hold heard.
        m_pendingHoldTold = false;
        if (onKeyDown)
            onKeyDown();
    });
}

void HotkeyManager::deliverPendingHold()
{
    // Through the same gate as the key-down it announces: a key that would start nothing opens
    // nothing either.
    post([this] {
        if (!acceptsKeyDown())
            return;
        m_pendingHoldTold = true;
        if (onHoldPending)
            onHoldPending();
    });
}

void HotkeyManager::deliverPendingHoldDropped()
{
    post([this] { tellPendingHoldDropped(); });
}

void HotkeyManager::tellPendingHoldDropped()
{
    if (std::exchange(m_pendingHoldTold, false) && onHoldDropped)
        onHoldDropped();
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

#include "moc_HotkeyManager.cpp"
