#include "settings/SettingsViewModel.h"

#include "settings/HotkeyRules.h"

#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "input/hotkeys/HotkeyManager.h"

#include "async/Error.h"

#include <QTimer>

namespace {

const QString pushToTalkType = QStringLiteral("longpress");
const QString handsFreeType = QStringLiteral("press");
const QString disabledShortcut = QStringLiteral("disabled");

std::optional<QString> localized(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

} // namespace

void SettingsViewModel::trackHotkeyChange(const QString &shortcut, bool isSuccess, const QString &type)
{
    m_analyticsService.track(UsageAnalyticsEvent::changeShortcut(QStringLiteral("setting"), shortcut, isSuccess, type));
}

void SettingsViewModel::updateHotkey(const HotkeyDescriptor &descriptor)
{
    if (descriptor.isDisabled())
        return disableHotkey();
    const bool isFn = descriptor == HotkeyDescriptor::fnKey();
    if (HotkeyRules::occupiedHotkeys(descriptor, isFn).contains(m_handsFreeHotkeyDescriptor)) {
        assign(m_hotkeyRegistrationError, localized("settings_viewmodel_voice_hotkey_conflict"),
               Property::HotkeyRegistrationError);
        return;
    }
    m_settingsStore.update([descriptor, isFn](VozoZovurido &record) {
        record.hotkey = descriptor;
        record.useFnLongPress = isFn;
    });
    if (m_handsFreeHotkeyRegistrationError == localized("settings_viewmodel_handsfree_hotkey_conflict"))
        assign(m_handsFreeHotkeyRegistrationError, std::optional<QString>(), Property::HandsFreeHotkeyRegistrationError);
    assign(m_hotkeyDescription, HotkeyRules::hotkeyDescription(descriptor, isFn), Property::HotkeyDescription);
    assign(m_hotkeyDescriptor, descriptor, Property::HotkeyDescriptor);
    assign(m_useFnLongPress, isFn, Property::UseFnLongPress);
    m_hotkeyManager.updateFnLongPress(isFn, m_fnHoldActivationDelay);
    assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
    registerHotkeyLater(descriptor);
}

void SettingsViewModel::disableHotkey()
{
    const QString previousText = HotkeyRules::hotkeyDescription(m_hotkeyDescriptor, m_useFnLongPress);
    if (m_handsFreeHotkeyDescriptor.isDisabled()) {
        assign(m_hotkeyRegistrationError, localized("settings_viewmodel_hotkey_disable_mutual_exclusion"),
               Property::HotkeyRegistrationError);
        m_analyticsService.track(UsageAnalyticsEvent::disableShortcut(false, pushToTalkType, previousText));
        return;
    }
    m_settingsStore.update([](VozoZovurido &record) {
        record.hotkey = HotkeyDescriptor::disabled();
        record.useFnLongPress = false;
    });
    assign(m_hotkeyDescription, HotkeyRules::hotkeyDescription(HotkeyDescriptor::disabled(), false), Property::HotkeyDescription);
    assign(m_hotkeyDescriptor, HotkeyDescriptor::disabled(), Property::HotkeyDescriptor);
    assign(m_useFnLongPress, false, Property::UseFnLongPress);
    assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
    m_hotkeyManager.updateFnLongPress(false, m_fnHoldActivationDelay);
    QMetaObject::invokeMethod(
        this,
        [this, previousText] {
            m_hotkeyManager.unregisterHotkey();
            m_analyticsService.track(UsageAnalyticsEvent::disableShortcut(true, pushToTalkType, previousText));
            trackHotkeyChange(disabledShortcut, true, pushToTalkType);
        },
        Qt::QueuedConnection);
}

// A shortcut that cannot be registered stays chosen and stored: the row says why it does not
// work, and the user picks another one.
void SettingsViewModel::registerHotkeyLater(HotkeyDescriptor descriptor)
{
    QMetaObject::invokeMethod(
        this,
        [this, descriptor] {
            bool registered = true;
            if (descriptor == HotkeyDescriptor::fnKey()) {
                // The Fn monitors serve the Fn key; no shortcut is registered for it.
                m_hotkeyManager.unregisterHotkey();
            } else {
                try {
                    m_hotkeyManager.registerHotkey(descriptor);
                } catch (...) {
                    registered = false;
                    m_logger.error(QStringLiteral("Failed to register new hotkey: ")
                                   + async::describeError(std::current_exception()));
                    assign(m_hotkeyRegistrationError,
                           std::optional<QString>(HotkeyRules::registrationErrorMessage(descriptor, std::current_exception())),
                           Property::HotkeyRegistrationError);
                }
            }
            if (registered)
                assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
            trackHotkeyChange(descriptor.displayString(), registered, pushToTalkType);
        },
        Qt::QueuedConnection);
}

void SettingsViewModel::updateHandsFreeHotkey(const HotkeyDescriptor &descriptor)
{
    const QString previousText = m_handsFreeHotkeyDescriptor.displayString();
    if (descriptor.isDisabled()) {
        if (m_hotkeyDescriptor.isDisabled()) {
            assign(m_handsFreeHotkeyRegistrationError, localized("settings_viewmodel_hotkey_disable_mutual_exclusion"),
                   Property::HandsFreeHotkeyRegistrationError);
            m_analyticsService.track(UsageAnalyticsEvent::disableShortcut(false, handsFreeType, previousText));
            return;
        }
    } else if (HotkeyRules::occupiedHotkeys(m_hotkeyDescriptor, m_useFnLongPress).contains(descriptor)) {
        assign(m_handsFreeHotkeyRegistrationError, localized("settings_viewmodel_handsfree_hotkey_conflict"),
               Property::HandsFreeHotkeyRegistrationError);
        return;
    }
    m_settingsStore.update([descriptor](VozoZovurido &record) { record.handsFreeHotkey = descriptor; });
    assign(m_handsFreeHotkeyDescriptor, descriptor, Property::HandsFreeHotkeyDescriptor);
    if (m_hotkeyRegistrationError == localized("settings_viewmodel_voice_hotkey_conflict"))
        assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
    assign(m_handsFreeHotkeyRegistrationError, std::optional<QString>(), Property::HandsFreeHotkeyRegistrationError);
    m_hotkeyManager.updateHandsFreeHotkey(descriptor);
    if (descriptor.isDisabled()) {
        m_analyticsService.track(UsageAnalyticsEvent::disableShortcut(true, handsFreeType, previousText));
        trackHotkeyChange(disabledShortcut, true, handsFreeType);
    } else {
        trackHotkeyChange(descriptor.displayString(), true, handsFreeType);
    }
}

void SettingsViewModel::setUseFnLongPress(bool enabled)
{
    if (enabled && HotkeyRules::occupiedHotkeys(m_hotkeyDescriptor, true).contains(m_handsFreeHotkeyDescriptor)) {
        assign(m_hotkeyRegistrationError, localized("settings_viewmodel_voice_hotkey_conflict"),
               Property::HotkeyRegistrationError);
        // A switch that already shows the refused value goes back.
        republish(Property::UseFnLongPress);
        return;
    }
    m_settingsStore.update([enabled](VozoZovurido &record) { record.useFnLongPress = enabled; });
    // The hotkey rule keeps long press off while the push-to-talk shortcut is disabled: what the
    // store kept is what the screen and the Fn monitors follow.
    const bool stored = m_settingsStore.settings().useFnLongPress;
    m_pageBaseline.useFnLongPress = stored;
    if (!assign(m_useFnLongPress, stored, Property::UseFnLongPress) && stored != enabled)
        republish(Property::UseFnLongPress);
    assign(m_hotkeyDescription, HotkeyRules::hotkeyDescription(m_hotkeyDescriptor, stored), Property::HotkeyDescription);
    if (m_hotkeyRegistrationError == localized("settings_viewmodel_voice_hotkey_conflict"))
        assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
    applyFnLongPressLater(stored);
}

void SettingsViewModel::applyFnLongPressLater(bool enabled)
{
    QMetaObject::invokeMethod(
        this,
        [this, enabled] {
            m_hotkeyManager.updateFnLongPress(enabled, m_fnHoldActivationDelay);
            if (m_hotkeyDescriptor != HotkeyDescriptor::fnKey())
                return;
            if (enabled) {
                m_hotkeyManager.unregisterHotkey();
                assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
                return;
            }
            registerFnFallback();
        },
        Qt::QueuedConnection);
}

// Without long press the Fn key is served by Control+Space. When that cannot be registered, long
// press stays off as chosen: the row says why holding Fn does not dictate.
void SettingsViewModel::registerFnFallback()
{
    try {
        m_hotkeyManager.registerHotkey(HotkeyRules::controlSpace());
        assign(m_hotkeyRegistrationError, std::optional<QString>(), Property::HotkeyRegistrationError);
    } catch (...) {
        m_logger.error(QStringLiteral("Failed to register fallback hotkey: ") + async::describeError(std::current_exception()));
        assign(
            m_hotkeyRegistrationError,
            std::optional<QString>(HotkeyRules::registrationErrorMessage(HotkeyRules::controlSpace(), std::current_exception())),
            Property::HotkeyRegistrationError);
    }
}
