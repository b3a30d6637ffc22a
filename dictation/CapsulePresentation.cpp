#include "dictation/CapsulePresentation.h"

#include "dictation/RodaCoordinator.h"

CapsulePresentation::CapsulePresentation(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

std::optional<RunningApplication> CapsulePresentation::resolveTargetApplication(std::optional<RunningApplication> /*application*/)
{
    return std::nullopt;
}

void CapsulePresentation::setPreviewSegment(const QString & /*text*/, RecordingPreviewSegmentStyle /*style*/) {}

void CapsulePresentation::restyleStreamingPreview(RecordingPreviewSegmentStyle /*style*/) {}

void CapsulePresentation::appendStreamingTextSegment(RecordingPreviewSegmentStyle /*style*/) {}

void CapsulePresentation::refreshAudioSourcePills() {}
