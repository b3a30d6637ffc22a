#pragma once

#include "core/RodaLogger.h"
#include "platform/AudioDeviceSystem.h"

#include <QString>

#include <optional>

class UserDefaults;

// Silences the sound output while the user dictates and restores the volume afterwards. The
// device muted and its previous volume are kept in memory and in the user defaults: the restore
// goes to that device even when the default output changed meanwhile, and a mute that a crash
// left behind is undone when the next controller is made. Main thread only.
class SystemAudioMuteController
{
public:
    // The muted device's UID and previous volume, from the mute until the restore.
    static inline const QString pendingRestoreKey = QStringLiteral("roda_system_audio_mute_pending_restore");

    // The system and defaults must outlive the controller.
    SystemAudioMuteController(AudioDeviceSystem &system, UserDefaults &defaults);

    void muteSystemAudio();
    void unmuteSystemAudio();

    bool isMuted() const { return m_isMuted; }
    std::optional<float> previousVolume() const { return m_previousVolume; }

private:
    struct MutedDevice
    {
        AudioDeviceSystem::DeviceID id = 0;
        std::optional<QString> uid;
    };

    void restoreLeftOverMute();
    std::optional<AudioDeviceSystem::DeviceID> findOutput(const QString &uid) const;
    std::optional<AudioDeviceSystem::DeviceID> mutedDeviceNow() const;
    void rememberOnDisk(const QString &uid, float volume);

    AudioDeviceSystem &m_system;
    UserDefaults &m_defaults;
    std::optional<float> m_previousVolume;
    bool m_isMuted = false;
    const RodaLogger m_logger{QStringLiteral("audio.mute")};
    std::optional<MutedDevice> m_mutedDevice;
};
