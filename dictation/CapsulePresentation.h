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

    // The application to deliver into: the one offered (the dictation's own target, captured at
    // key-down) while it still runs, else the remembered previous active application while it
    // runs, else the frontmost one, which is then remembered. A newer recording's remembered
    // application therefore never takes an older dictation's text.
    std::optional<RunningApplication> resolveTargetApplication(std::optional<RunningApplication> application);
    // Publishes the trimmed text as the capsule's only preview segment (none for a blank text).
    void setPreviewSegment(const QString &text, RecordingPreviewSegmentStyle style);
    // The current live text again, in another style; nothing while there is none.
    void restyleStreamingPreview(RecordingPreviewSegmentStyle style);
    // Appends the current live text as one more segment of the style; nothing while there is none.
    void appendStreamingTextSegment(RecordingPreviewSegmentStyle style);
    void refreshAudioSourcePills();

    // Whether the application's process still runs. Known only for an application whose
    // executable was read: its process must still run that executable (a reused process id does
    // not count). An application without one is taken as running.
    static bool isRunning(const RunningApplication &application);

private:
    RodaCoordinator &m_coordinator;
};
