#include "dictation/RodaCoordinator.h"

#include "dictation/CapsulePresentation.h"
#include "dictation/DeviceSwitch.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/HandsFreeLatch.h"
#include "dictation/HttpBatchFallback.h"
#include "dictation/InputBootstrapCheck.h"
#include "dictation/LiveText.h"
#include "dictation/MeetingControl.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/PendingPCMBuffer.h"
#include "dictation/RecordingStart.h"
#include "dictation/RecordingStop.h"
#include "dictation/ReleaseLatency.h"
#include "dictation/ResultDelivery.h"
#include "dictation/ResultFinalizer.h"
#include "dictation/ResultResolution.h"
#include "dictation/RetryOperations.h"
#include "dictation/SelectionCommand.h"
#include "dictation/SnapshotPreview.h"
#include "dictation/StreamingContext.h"
#include "dictation/StreamingHealth.h"
#include "dictation/StreamingPreview.h"
#include "dictation/TranscriptionProcessing.h"
#include "input/hotkeys/HotkeyScheduler.h"

RodaCoordinator::RodaCoordinator(DictationEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_presentation(std::make_unique<CapsulePresentation>(*this))
    , m_deviceSwitch(std::make_unique<DeviceSwitch>(*this))
    , m_analytics(std::make_unique<DictationAnalytics>(*this))
    , m_handsFree(std::make_unique<HandsFreeLatch>(*this))
    , m_httpFallback(std::make_unique<HttpBatchFallback>(*this))
    , m_inputBootstrapCheck(std::make_unique<InputBootstrapCheck>(*this))
    , m_liveText(std::make_unique<LiveText>(*this))
    , m_meetingControl(std::make_unique<MeetingControl>(*this))
    , m_outcome(std::make_unique<OutcomeRecording>(*this))
    , m_pendingPCM(std::make_unique<PendingPCMBuffer>(*this))
    , m_recordingStart(std::make_unique<RecordingStart>(*this))
    , m_recordingStop(std::make_unique<RecordingStop>(*this))
    , m_releaseLatency(std::make_unique<ReleaseLatency>(*this))
    , m_delivery(std::make_unique<ResultDelivery>(*this))
    , m_finalizer(std::make_unique<ResultFinalizer>(*this))
    , m_resolution(std::make_unique<ResultResolution>(*this))
    , m_retry(std::make_unique<RetryOperations>(*this))
    , m_selectionCommand(std::make_unique<SelectionCommand>(*this))
    , m_snapshotPreview(std::make_unique<SnapshotPreview>(*this))
    , m_streamingContext(std::make_unique<StreamingContext>(*this))
    , m_streamingHealth(std::make_unique<StreamingHealth>(*this))
    , m_streaming(std::make_unique<StreamingPreview>(*this))
    , m_processing(std::make_unique<TranscriptionProcessing>(*this))
{
}

RodaCoordinator::~RodaCoordinator() = default;

double RodaCoordinator::now() const
{
    return m_environment.scheduler->now();
}

void RodaCoordinator::start() {}

void RodaCoordinator::stop() {}

void RodaCoordinator::handleSystemWillSleep() {}

void RodaCoordinator::handleSystemDidWake() {}

std::optional<QString> RodaCoordinator::currentOnboardingType() const
{
    return std::nullopt;
}

void RodaCoordinator::markNewUserHomeGuideCompletedIfNeeded() {}

std::optional<double> RodaCoordinator::numericValue(const QJsonValue & /*value*/)
{
    return std::nullopt;
}
