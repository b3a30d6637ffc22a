#pragma once

#include "overlays/RecordingPreviewSegment.h"
#include "platform/RunningApplication.h"

#include <QString>
#include <optional>

class RodaCoordinator;

// The capsule as the coordinator drives it: the preview segment, the audio-source pills and the
// application a result is delivered into.
class CapsulePresentation
{
public:
    explicit CapsulePresentation(RodaCoordinator &coordinator);

    // The application to deliver into; also remembers it as the previous active application.
    std::optional<RunningApplication> resolveTargetApplication(std::optional<RunningApplication> application);
    void setPreviewSegment(const QString &text, RecordingPreviewSegmentStyle style);
    void restyleStreamingPreview(RecordingPreviewSegmentStyle style);
    void appendStreamingTextSegment(RecordingPreviewSegmentStyle style);
    void refreshAudioSourcePills();

private:
    RodaCoordinator &m_coordinator;
};
