#include "dictation/CapsulePresentation.h"

#include "dictation/AudioSourcePills.h"
#include "dictation/RodaCoordinator.h"

#include "audio/AudioInputDeviceManager.h"
#include "core/SettingsStore.h"
#include "overlays/RecordingViewModel.h"
#include "platform/AudioDeviceSystem.h"
#include "platform/WorkspaceWindows.h"

#include <QFileInfo>

namespace {

bool runs(const std::optional<RunningApplication> &application)
{
    return application && CapsulePresentation::isRunning(*application);
}

QStringList deviceNames(AudioDeviceSystem &devices)
{
    QStringList names;
    for (const AudioDeviceSystem::DeviceID device : devices.deviceList().value_or(QList<AudioDeviceSystem::DeviceID>())) {
        if (const std::optional<QString> name = devices.deviceName(device))
            names.append(*name);
    }
    return names;
}

std::optional<QString> defaultInputName(AudioDeviceSystem &devices)
{
    const std::optional<AudioDeviceSystem::DeviceID> device = devices.defaultInputDevice();
    return device ? devices.deviceName(*device) : std::nullopt;
}

} // namespace

CapsulePresentation::CapsulePresentation(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

std::optional<RunningApplication> CapsulePresentation::resolveTargetApplication(std::optional<RunningApplication> application)
{
    if (runs(application))
        return application;
    std::optional<RunningApplication> &remembered = m_coordinator.state().previousActiveApplication;
    if (runs(remembered))
        return remembered;
    remembered = m_coordinator.environment().workspaceWindows.frontmostApplication();
    return remembered;
}

void CapsulePresentation::setPreviewSegment(const QString &text, RecordingPreviewSegmentStyle style)
{
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        capsule.setPreviewSegments({});
        capsule.setStreamingText(QString());
        return;
    }
    RecordingPreviewSegment segment;
    segment.text = trimmed;
    segment.style = style;
    capsule.setPreviewSegments({segment});
    capsule.setStreamingText(trimmed);
    if (style == RecordingPreviewSegmentStyle::polished)
        capsule.setPreviewText(trimmed);
}

void CapsulePresentation::restyleStreamingPreview(RecordingPreviewSegmentStyle style)
{
    const QString text = m_coordinator.environment().recordingViewModel.streamingText();
    if (!text.isEmpty())
        setPreviewSegment(text, style);
}

void CapsulePresentation::appendStreamingTextSegment(RecordingPreviewSegmentStyle style)
{
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    const QString text = capsule.streamingText().trimmed();
    if (text.isEmpty())
        return;
    RecordingPreviewSegment segment;
    segment.text = text;
    segment.style = style;
    QList<RecordingPreviewSegment> segments = capsule.previewSegments();
    segments.append(segment);
    capsule.setPreviewSegments(segments);
}

void CapsulePresentation::refreshAudioSourcePills()
{
    const VozoZovurido settings = m_coordinator.environment().settingsStore.settings();
    AudioDeviceSystem &devices = m_coordinator.environment().audioInputDeviceManager.deviceSystem();
    m_coordinator.environment().recordingViewModel.setPills(audioSourcePills(
        settings.preferredAudioInput, settings.streamingPreviewMode, deviceNames(devices), defaultInputName(devices)));
}

bool CapsulePresentation::isRunning(const RunningApplication &application)
{
    if (!application.executablePath || application.processIdentifier <= 0)
        return true;
    const QFileInfo executable(QStringLiteral("/proc/%1/exe").arg(application.processIdentifier));
    return executable.exists() && executable.symLinkTarget() == *application.executablePath;
}
