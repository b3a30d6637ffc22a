#pragma once

#include "audio/AudioDefaultInputObserver.h"
#include "audio/AudioDeviceListObserver.h"
#include "core/RodaLogger.h"
#include "platform/AudioDeviceSystem.h"

#include <QMetaType>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Decides which microphone the application records from: the system's default input
// (automatic) or a device the user picked by its UID. Validates a manual choice, applies it
// through a hook to the capture, falls back to automatic when the device is missing, refused or
// unplugged, follows changes of the default input, and reports every change through its hooks.
// The composition root owns the one instance and installs the hooks; main thread only.
class AudioInputDeviceManager
{
public:
    struct Success
    {
        std::optional<QString> appliedUID; // the manual choice in force; no value: automatic
        friend bool operator==(const Success &, const Success &) = default;
    };
    struct BlockedByActiveDictation
    {
        friend bool operator==(const BlockedByActiveDictation &, const BlockedByActiveDictation &) = default;
    };
    struct FailedFallbackToAuto
    {
        friend bool operator==(const FailedFallbackToAuto &, const FailedFallbackToAuto &) = default;
    };
    // Never returned by the manager; the account panel reports it when it finds no microphone.
    struct NoAvailableInputDevice
    {
        friend bool operator==(const NoAvailableInputDevice &, const NoAvailableInputDevice &) = default;
    };
    using ManualSelectionResult = std::variant<Success, BlockedByActiveDictation, FailedFallbackToAuto, NoAvailableInputDevice>;

    enum class AppInputSourceChangeReason {
        manualSelectionChanged,
        manualSelectionFailed,
        manualDeviceDisconnected,
        systemDefaultChanged,
    };

    struct AppInputSourceChangedPayload
    {
        std::optional<QString> previousUID;
        QString previousName;
        std::optional<QString> currentUID;
        QString currentName;
        AppInputSourceChangeReason reason = AppInputSourceChangeReason::manualSelectionChanged;
        friend bool operator==(const AppInputSourceChangedPayload &, const AppInputSourceChangedPayload &) = default;
    };

    struct SwitchMicrophoneTrackingPayload
    {
        QString prevMicType; // "auto" or "manual"
        QString prevMic;
        bool isSuccess = false;
        QString newMicType;
        QString newMic;
        friend bool operator==(const SwitchMicrophoneTrackingPayload &, const SwitchMicrophoneTrackingPayload &) = default;
    };

    struct MonitorMicrophoneListTrackingPayload
    {
        bool hasAvailableMicrophone = false;
        std::optional<QString> microphoneList; // names joined by "\"
        friend bool operator==(const MonitorMicrophoneListTrackingPayload &,
                               const MonitorMicrophoneListTrackingPayload &) = default;
    };

    // The name shown for a device whose name cannot be read.
    static inline const QString fallbackName = QStringLiteral("未知设备");
    // Where the input-source notification carries its payload in the user info.
    static inline const QString payloadKey = QStringLiteral("object");

    // The system must outlive the manager.
    explicit AudioInputDeviceManager(AudioDeviceSystem &system);
    ~AudioInputDeviceManager();
    AudioInputDeviceManager(const AudioInputDeviceManager &) = delete;
    AudioInputDeviceManager &operator=(const AudioInputDeviceManager &) = delete;

    // The display name of the microphone in use.
    QString currentInputDeviceName();
    void setAutoSelectEnabled(bool enabled);
    // `uid` no value: automatic. `userInitiated`: the user asked for it (checked against the
    // switch guard, tracked, and answered with feedback).
    ManualSelectionResult applyManualSelection(std::optional<QString> uid, bool userInitiated);

    // The sound server's devices the manager reads.
    AudioDeviceSystem &deviceSystem() const { return m_system; }
    std::optional<QString> manualSelectionUID() const { return m_manualSelectionUID; }
    bool isAutoSelectEnabled() const { return m_isAutoSelectEnabled; }

    // Posts the payload as the notification "VidaRuvAduviZazoroVirirav" (under payloadKey), as
    // the shell's appInputSourceChangedHandler does.
    static void postAppInputSourceChanged(const AppInputSourceChangedPayload &payload);

    // The hooks; each is optional. An absent appInputSelectionChangedHandler counts as success.
    std::function<void(const SwitchMicrophoneTrackingPayload &)> switchMicrophoneTrackingHandler;
    std::function<void(const MonitorMicrophoneListTrackingPayload &)> monitorMicrophoneListTrackingHandler;
    // Applies the choice to the capture; false: the capture refused it.
    std::function<bool(const std::optional<QString> &uid)> appInputSelectionChangedHandler;
    std::function<void(const std::optional<QString> &uid)> manualSelectionStateChangedHandler;
    std::function<void(const std::optional<QString> &uid)> manualSelectionSucceededHandler;
    std::function<void(const AppInputSourceChangedPayload &)> appInputSourceChangedHandler;
    std::function<bool()> manualSwitchAllowedChecker;
    std::function<void(const ManualSelectionResult &)> manualSwitchFeedbackHandler;

private:
    void deviceListChanged();
    void defaultInputChanged(std::optional<AudioDeviceSystem::DeviceID> device);
    void manualDeviceDisconnected(const QString &uid);
    ManualSelectionResult fallBackToAuto(const std::optional<QString> &target, bool userInitiated,
                                         const std::optional<QString> &prevUID, const QString &prevName, const QString &prevType,
                                         const QString &newType);
    std::optional<QString> currentUID();
    QString nameOf(std::optional<AudioDeviceSystem::DeviceID> device);
    std::optional<QString> uidOf(std::optional<AudioDeviceSystem::DeviceID> device);
    QString modeWord() const;
    void setManualSelection(const std::optional<QString> &uid);

    AudioDeviceSystem &m_system;
    const RodaLogger m_logger{QStringLiteral("audio.device-manager")};
    std::unique_ptr<AudioDeviceListObserver> m_deviceListObserver;
    std::unique_ptr<AudioDefaultInputObserver> m_defaultInputObserver;
    QSet<QString> m_lastKnownDeviceUIDs;
    std::optional<AudioDeviceSystem::DeviceID> m_lastObservedDefaultInputID;
    bool m_isAutoSelectEnabled = true;
    std::optional<QString> m_manualSelectionUID;
};

Q_DECLARE_METATYPE(AudioInputDeviceManager::AppInputSourceChangedPayload)
