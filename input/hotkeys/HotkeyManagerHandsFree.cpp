#include "input/hotkeys/HotkeyManager.h"

#include "input/hotkeys/HotkeyKeyEvents.h"

using namespace HotkeyKeyEvents;

namespace {

constexpr double handsFreeModifierCooldownDuration = 0.5;
constexpr double inputSourceRestoreDelay = 0.08;

} // namespace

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
        if (installHandsFreeHotkeyTap(descriptor)) {
            m_logger.error(QStringLiteral("系统已占用 ") + display + QStringLiteral("，已启用事件拦截方案作为免按模式快捷键"));
        } else {
            m_logger.error(QStringLiteral("无法设置免按模式快捷键 ") + display);
            Q_EMIT handsFreeHotkeyUnavailable(descriptor);
        }
        return;
    }
    if (status != GlobalKeyboard::successStatus) {
        m_logger.error(QStringLiteral("注册免按模式快捷键失败, status: %1").arg(status));
        Q_EMIT handsFreeHotkeyUnavailable(descriptor);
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
