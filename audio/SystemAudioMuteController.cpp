#include "audio/SystemAudioMuteController.h"

#include "audio/SystemVolume.h"
#include "core/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The shortest decimal text that reads back as the same 32-bit float ("0.7", not "0.699999988").
QString decimalText(float value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

const QString uidField = QStringLiteral("uid");
const QString volumeField = QStringLiteral("volume");

} // namespace

SystemAudioMuteController::SystemAudioMuteController(AudioDeviceSystem &system, UserDefaults &defaults)
    : m_system(system)
    , m_defaults(defaults)
{
    restoreLeftOverMute();
}

void SystemAudioMuteController::muteSystemAudio()
{
    if (m_isMuted)
        return;
    const std::optional<AudioDeviceSystem::DeviceID> device = m_system.defaultOutputDevice();
    const std::optional<float> volume = device ? outputDeviceVolume(m_system, *device) : std::nullopt;
    if (!volume) {
        m_logger.error(QStringLiteral("Failed to get current system volume"));
        return;
    }
    m_previousVolume = volume;
    const std::optional<QString> uid = m_system.deviceUID(*device);
    // On disk before the output goes silent, so that no crash can leave it silent for good.
    if (uid)
        rememberOnDisk(*uid, *volume);
    if (!setOutputDeviceVolume(m_system, *device, 0.0f)) {
        m_defaults.remove(pendingRestoreKey);
        m_logger.error(QStringLiteral("Failed to mute system audio"));
        return;
    }
    m_mutedDevice = MutedDevice{*device, uid};
    m_isMuted = true;
    m_logger.info(QStringLiteral("System audio muted, previous volume: ") + decimalText(*volume));
}

void SystemAudioMuteController::unmuteSystemAudio()
{
    if (!m_isMuted)
        return;
    if (const std::optional<float> previous = m_previousVolume) {
        const std::optional<AudioDeviceSystem::DeviceID> device = mutedDeviceNow();
        if (device && setOutputDeviceVolume(m_system, *device, *previous))
            m_logger.info(QStringLiteral("System audio restored to volume: ") + decimalText(*previous));
        else
            m_logger.error(QStringLiteral("Failed to restore system volume"));
    }
    m_previousVolume.reset();
    m_isMuted = false;
    m_mutedDevice.reset();
    m_defaults.remove(pendingRestoreKey);
}

// The device that was muted, found again by its UID, since it may have been unplugged and
// plugged in again under a new id.
std::optional<AudioDeviceSystem::DeviceID> SystemAudioMuteController::mutedDeviceNow() const
{
    if (!m_mutedDevice)
        return std::nullopt;
    return m_mutedDevice->uid ? findOutput(*m_mutedDevice->uid) : m_mutedDevice->id;
}

std::optional<AudioDeviceSystem::DeviceID> SystemAudioMuteController::findOutput(const QString &uid) const
{
    for (const AudioDeviceSystem::DeviceID device : m_system.deviceList().value_or(QList<AudioDeviceSystem::DeviceID>{})) {
        if (m_system.deviceUID(device) == uid)
            return device;
    }
    return std::nullopt;
}

void SystemAudioMuteController::rememberOnDisk(const QString &uid, float volume)
{
    const QJsonObject entry{{uidField, uid}, {volumeField, double(volume)}};
    m_defaults.setData(pendingRestoreKey, QJsonDocument(entry).toJson(QJsonDocument::Compact));
}

// A previous run muted the output and ended before restoring it. The volume is given back only
// while the device is still silent: a volume the user set since then stays. When the sound
// server cannot be read yet, the entry is kept for the next start.
void SystemAudioMuteController::restoreLeftOverMute()
{
    const std::optional<QByteArray> stored = m_defaults.data(pendingRestoreKey);
    if (!stored)
        return;
    if (!m_system.deviceList())
        return;
    const QJsonObject entry = QJsonDocument::fromJson(*stored).object();
    const QString uid = entry.value(uidField).toString();
    const std::optional<AudioDeviceSystem::DeviceID> device = uid.isEmpty() ? std::nullopt : findOutput(uid);
    const std::optional<float> now = device ? outputDeviceVolume(m_system, *device) : std::nullopt;
    const double storedVolume = entry.value(volumeField).toDouble(std::numeric_limits<double>::quiet_NaN());
    if (device && now == 0.0f && std::isfinite(storedVolume)) {
        // Within the volume's range before it narrows: a hand-edited number may be anything.
        const float previous = float(std::clamp(storedVolume, 0.0, 1.0));
        if (setOutputDeviceVolume(m_system, *device, previous))
            m_logger.info(QStringLiteral("System audio restored to volume: ") + decimalText(previous));
        else
            m_logger.error(QStringLiteral("Failed to restore system volume"));
    }
    m_defaults.remove(pendingRestoreKey);
}
