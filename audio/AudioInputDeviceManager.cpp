#include "audio/AudioInputDeviceManager.h"

#include "audio/AudioInputDevices.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"

#include <QVariant>

namespace {

const QString autoMode = QStringLiteral("auto");
const QString manualMode = QStringLiteral("manual");

std::optional<QString> nameInList(const QList<AudioInputDeviceInfo> &devices, const std::optional<QString> &uid)
{
    for (const AudioInputDeviceInfo &device : devices) {
        if (uid && device.uid == *uid)
            return device.name;
    }
    return std::nullopt;
}

} // namespace

AudioInputDeviceManager::AudioInputDeviceManager(AudioDeviceSystem &system)
    : m_system(system)
{
    for (const AudioInputDeviceInfo &device : availableInputDevices(m_system))
        m_lastKnownDeviceUIDs.insert(device.uid);
    m_lastObservedDefaultInputID = m_system.defaultInputDevice();
    // The observers are owned here and removed with the manager, so they may call it directly.
    m_deviceListObserver = AudioDeviceListObserver::make(m_system, [this] { deviceListChanged(); });
    m_defaultInputObserver = AudioDefaultInputObserver::make(
        m_system, [this](std::optional<AudioDeviceSystem::DeviceID> device) { defaultInputChanged(device); });
}

AudioInputDeviceManager::~AudioInputDeviceManager() = default;

QString AudioInputDeviceManager::currentInputDeviceName()
{
    if (m_manualSelectionUID) {
        if (const std::optional<QString> name = nameInList(availableInputDevices(m_system), m_manualSelectionUID))
            return *name;
    }
    if (const std::optional<QString> name = defaultInputDeviceName(m_system))
        return *name;
    return localizedString(QStringLiteral("account_panel_settings_audio_system_default"));
}

void AudioInputDeviceManager::setAutoSelectEnabled(bool enabled)
{
    m_isAutoSelectEnabled = enabled;
    m_logger.info(QStringLiteral("Auto-select external mic: ") + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
}

AudioInputDeviceManager::ManualSelectionResult AudioInputDeviceManager::applyManualSelection(std::optional<QString> uid,
                                                                                             bool userInitiated)
{
    const std::optional<QString> target = uid ? std::optional(uid->trimmed()) : std::nullopt;
    const std::optional<QString> prevUID = currentUID();
    const QString prevName = currentInputDeviceName();
    const QString prevType = modeWord();
    const QString newType = target ? manualMode : autoMode;

    if (target == m_manualSelectionUID)
        return Success{m_manualSelectionUID};
    if (userInitiated && manualSwitchAllowedChecker && !manualSwitchAllowedChecker()) {
        if (manualSwitchFeedbackHandler)
            manualSwitchFeedbackHandler(BlockedByActiveDictation{});
        return BlockedByActiveDictation{};
    }
    if (target && !deviceID(m_system, *target)) {
        m_logger.error(QStringLiteral("Manual input device missing, fallback to auto. uid=%1").arg(*target));
        return fallBackToAuto(target, userInitiated, prevUID, prevName, prevType, newType);
    }
    m_manualSelectionUID = target;
    if (appInputSelectionChangedHandler && !appInputSelectionChangedHandler(target)) {
        m_logger.error(
            QStringLiteral("Apply manual input failed, fallback to auto. uid=%1").arg(target.value_or(QStringLiteral("nil"))));
        return fallBackToAuto(target, userInitiated, prevUID, prevName, prevType, newType);
    }

    if (manualSelectionStateChangedHandler)
        manualSelectionStateChangedHandler(m_manualSelectionUID);
    const std::optional<QString> nowUID = currentUID();
    const QString nowName = currentInputDeviceName();
    if (userInitiated && switchMicrophoneTrackingHandler)
        switchMicrophoneTrackingHandler({prevType, prevName, true, newType, nowName});
    if (prevUID != nowUID && appInputSourceChangedHandler)
        appInputSourceChangedHandler({prevUID, prevName, nowUID, nowName, AppInputSourceChangeReason::manualSelectionChanged});
    if (manualSelectionSucceededHandler)
        manualSelectionSucceededHandler(m_manualSelectionUID);
    return Success{m_manualSelectionUID};
}

AudioInputDeviceManager::ManualSelectionResult AudioInputDeviceManager::fallBackToAuto(
    const std::optional<QString> &target, bool userInitiated, const std::optional<QString> &prevUID, const QString &prevName,
    const QString &prevType, const QString &newType)
{
    setManualSelection(std::nullopt);
    const std::optional<QString> nowUID = currentUID();
    const QString nowName = currentInputDeviceName();
    if (userInitiated && switchMicrophoneTrackingHandler) {
        const QString attempted = nameInList(availableInputDevices(m_system), target).value_or(nowName);
        switchMicrophoneTrackingHandler({prevType, prevName, false, newType, attempted});
    }
    if (prevUID != nowUID && appInputSourceChangedHandler)
        appInputSourceChangedHandler({prevUID, prevName, nowUID, nowName, AppInputSourceChangeReason::manualSelectionFailed});
    if (userInitiated && manualSwitchFeedbackHandler)
        manualSwitchFeedbackHandler(FailedFallbackToAuto{});
    return FailedFallbackToAuto{};
}

void AudioInputDeviceManager::postAppInputSourceChanged(const AppInputSourceChangedPayload &payload)
{
    NotificationCenter::defaultCenter().post(NotificationName::vidaRuvAduviZazoroVirirav,
                                             {{payloadKey, QVariant::fromValue(payload)}});
}

void AudioInputDeviceManager::deviceListChanged()
{
    const QList<AudioInputDeviceInfo> devices = availableInputDevices(m_system);
    if (monitorMicrophoneListTrackingHandler) {
        QStringList names;
        for (const AudioInputDeviceInfo &device : devices)
            names.append(device.name);
        monitorMicrophoneListTrackingHandler(
            {!devices.isEmpty(), devices.isEmpty() ? std::nullopt : std::optional(names.join(QLatin1Char('\\')))});
    }
    QSet<QString> uids;
    for (const AudioInputDeviceInfo &device : devices)
        uids.insert(device.uid);
    const QSet<QString> removed = m_lastKnownDeviceUIDs - uids;
    m_lastKnownDeviceUIDs = uids;

    if (!m_manualSelectionUID) {
        defaultInputChanged(m_system.defaultInputDevice());
        return;
    }
    if (removed.contains(*m_manualSelectionUID))
        manualDeviceDisconnected(*m_manualSelectionUID);
}

void AudioInputDeviceManager::manualDeviceDisconnected(const QString &uid)
{
    const QString name = nameInList(availableInputDevices(m_system), uid).value_or(fallbackName);
    m_logger.info(QStringLiteral("Manual device disconnected, fallback to auto. uid=%1").arg(uid));
    setManualSelection(std::nullopt);
    const std::optional<QString> nowUID = currentUID();
    const QString nowName = currentInputDeviceName();
    if (switchMicrophoneTrackingHandler)
        switchMicrophoneTrackingHandler({manualMode, name, true, autoMode, nowName});
    if (nowUID != uid && appInputSourceChangedHandler)
        appInputSourceChangedHandler({uid, name, nowUID, nowName, AppInputSourceChangeReason::manualDeviceDisconnected});
}

void AudioInputDeviceManager::defaultInputChanged(std::optional<AudioDeviceSystem::DeviceID> device)
{
    const std::optional<AudioDeviceSystem::DeviceID> previous = m_lastObservedDefaultInputID;
    if (previous == device)
        return;
    m_lastObservedDefaultInputID = device;
    if (m_manualSelectionUID || !m_isAutoSelectEnabled)
        return;
    const std::optional<QString> prevUID = uidOf(previous);
    const QString prevName = nameOf(previous);
    const std::optional<QString> newUID = uidOf(device);
    const QString newName = nameOf(device);
    if (switchMicrophoneTrackingHandler)
        switchMicrophoneTrackingHandler({autoMode, prevName, true, autoMode, newName});
    if (prevUID != newUID && appInputSourceChangedHandler)
        appInputSourceChangedHandler({prevUID, prevName, newUID, newName, AppInputSourceChangeReason::systemDefaultChanged});
}

// Clears or sets the manual choice, tells the settings and applies it to the capture, whose
// answer does not matter here: automatic cannot be refused any further.
void AudioInputDeviceManager::setManualSelection(const std::optional<QString> &uid)
{
    m_manualSelectionUID = uid;
    if (manualSelectionStateChangedHandler)
        manualSelectionStateChangedHandler(uid);
    if (appInputSelectionChangedHandler)
        appInputSelectionChangedHandler(uid);
}

std::optional<QString> AudioInputDeviceManager::currentUID()
{
    if (m_manualSelectionUID)
        return m_manualSelectionUID;
    return uidOf(m_system.defaultInputDevice());
}

QString AudioInputDeviceManager::nameOf(std::optional<AudioDeviceSystem::DeviceID> device)
{
    return (device ? deviceName(m_system, *device) : std::nullopt).value_or(fallbackName);
}

std::optional<QString> AudioInputDeviceManager::uidOf(std::optional<AudioDeviceSystem::DeviceID> device)
{
    return device ? deviceUID(m_system, *device) : std::nullopt;
}

QString AudioInputDeviceManager::modeWord() const
{
    return m_manualSelectionUID ? manualMode : autoMode;
}
