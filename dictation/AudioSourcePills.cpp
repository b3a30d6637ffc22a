#include "dictation/AudioSourcePills.h"

#include "core/Localization.h"
#include "platform/AudioDeviceSystem.h"

#include <algorithm>

namespace {

RecordingStatusPill pill(const QString &title, const QString &symbol, RecordingStatusPillStyle style)
{
    RecordingStatusPill result;
    result.title = title;
    result.systemImage = symbol;
    result.style = style;
    return result;
}

RecordingStatusPill localizedPill(const char *key, const char *symbol, RecordingStatusPillStyle style)
{
    return pill(localizedString(QLatin1String(key)), QLatin1String(symbol), style);
}

bool isLoopback(const QString &name)
{
    return name.compare(AudioDeviceSystem::systemAudioLoopbackName, Qt::CaseInsensitive) == 0;
}

QList<RecordingStatusPill> systemAudioPills(const QStringList &deviceNames, const std::optional<QString> &defaultInputName)
{
    if (std::none_of(deviceNames.cbegin(), deviceNames.cend(), isLoopback))
        return {
            localizedPill("app_missing_system_audio_device", "exclamationmark.triangle.fill", RecordingStatusPillStyle::caution)};
    if (defaultInputName && isLoopback(*defaultInputName))
        return {localizedPill("settings_audio_source_system_audio", "waveform", RecordingStatusPillStyle::accent)};
    return {localizedPill("app_system_audio_not_active", "waveform.badge.exclamationmark", RecordingStatusPillStyle::caution),
            localizedPill("app_select_flow_system_audio_in_settings", "gearshape", RecordingStatusPillStyle::caution)};
}

} // namespace

QList<RecordingStatusPill> audioSourcePills(AudioInputSource preferredInput, StreamingPreviewMode streamingMode,
                                            const QStringList &deviceNames, const std::optional<QString> &defaultInputName)
{
    QList<RecordingStatusPill> pills;
    if (preferredInput == AudioInputSource::microphone)
        pills.append(localizedPill("settings_audio_source_microphone", "mic.fill", RecordingStatusPillStyle::normal));
    else
        pills.append(systemAudioPills(deviceNames, defaultInputName));
    if (streamingMode == StreamingPreviewMode::streaming)
        pills.append(pill(QStringLiteral("Streaming"), QStringLiteral("bolt.horizontal.fill"), RecordingStatusPillStyle::accent));
    return pills;
}
