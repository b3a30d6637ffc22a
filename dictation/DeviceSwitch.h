#pragma once

#include "audio/AudioInputDeviceManager.h"
#include "audio/RecordedClip.h"
#include "platform/RunningApplication.h"

#include <QString>
#include <optional>

class RodaCoordinator;

// A recording carried across a change of the input device. When capture is rebuilt under a
// running recording, the audio so far is closed as a dictation of its own and, in hands-free
// mode or while the key is held, recording goes on as a new dictation on the new device. When
// the application's input source changes, the recording simply stops.
class DeviceSwitch
{
public:
    explicit DeviceSwitch(RodaCoordinator &coordinator);

    void handleAppInputSourceChanged(const AudioInputDeviceManager::AppInputSourceChangedPayload &payload);
    void handleDeviceSwitchBegin(std::optional<QString> deviceName, std::optional<RecordedClip> preservedClip);
    void handleDeviceSwitchCompleted();
    // Suppresses the interrupted request's presentation while a resume is due, lifts it otherwise.
    void settleDeviceSwitchPendingRequest();
    void startRecordingSessionAfterDeviceSwitch();
    // The interrupted target while it still runs; else the frontmost other application.
    std::optional<RunningApplication> resumeTargetApplication();
    void stopRecordingForInputDeviceChange();
    // The program quits during a switch: no recording resumes on the new device (the key counts as
    // released, hands-free mode ends), and a recording that the capture has cut for the switch but
    // not yet reported is closed now as the switch's segment, from the audio the capture holds.
    void endForQuit();
    // Ends whatever the switch still runs: the processing of the preserved segment is cancelled
    // (it keeps its recording as an offline copy) and no recording resumes when the switch
    // completes.
    void cancelDeviceSwitch();

private:
    void finishDeviceSwitchSegment(std::optional<RecordedClip> preservedClip);
    // The segment's end-of-recognition context, trace and length.
    void noteSegment(const QString &requestID, const QString &sessionID, double duration);
    // A segment that goes to no processing: its failure row (with a request id).
    void failSegment(const std::optional<QString> &requestID, const QString &failureKey);
    void showSegmentTranscribing(const QString &requestID);
    void completeDeviceSwitchSegment(const std::optional<QString> &requestID);
    void endHandsFreeAndMute();
    void installHandsFreeCancelHandler();

    RodaCoordinator &m_coordinator;
};
