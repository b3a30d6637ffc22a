#include "dictation/SnapshotPreview.h"

#include "async/Error.h"
#include "async/detail/ResumeLatch.h"
#include "audio/AudioCaptureController.h"
#include "core/DebugTracer.h"
#include "core/GraphemeText.h"
#include "core/SettingsStore.h"
#include "dictation/ErrorDescription.h"
#include "dictation/LiveText.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/TraceText.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "overlays/RecordingViewModel.h"
#include "speech/ASRClient.h"

#include <QUuid>

#include <algorithm>

namespace {

// A pause on the coordinator's clock, so that tests move it by hand; a cancelled token ends it
// with async::CancelledError.
QCoro::Task<void> sleepOnScheduler(std::shared_ptr<HotkeyScheduler> scheduler, double delay, async::CancellationToken token)
{
    token.throwIfCancelled();
    async::detail::ResumeLatch latch;
    std::unique_ptr<ScheduledWork> wake = scheduler->schedule(delay, [&latch] { latch.open(); });
    const auto registration = token.onCancel([&wake, &latch] {
        wake.reset();
        latch.openLater();
    });
    co_await latch.wait();
    token.throwIfCancelled();
}

} // namespace

SnapshotPreview::SnapshotPreview(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void SnapshotPreview::startPreviewLoopIfNeeded()
{
    schedulePreviewPolling();
}

void SnapshotPreview::schedulePreviewPolling()
{
    CoordinatorState &state = m_coordinator.state();
    if (!m_coordinator.environment().recordingViewModel.isStreamingEnabled() || m_coordinator.streaming().hasOpenSession())
        return;
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    state.previewTask = async::TaskHandle<>(
        [coordinator](async::CancellationToken token) { return runLoop(coordinator, std::move(token)); });
}

QCoro::Task<void> SnapshotPreview::runLoop(QPointer<RodaCoordinator> coordinator, async::CancellationToken token)
{
    if (!coordinator)
        co_return;
    const double interval = std::max(coordinator->state().previewRefreshInterval, minimumInterval);
    const std::shared_ptr<HotkeyScheduler> scheduler = coordinator->environment().scheduler;
    while (!token.isCancelled()) {
        try {
            co_await sleepOnScheduler(scheduler, interval, token);
        } catch (const async::CancelledError &) {
            co_return;
        }
        if (!coordinator)
            co_return;
        if (coordinator->state().isRecording)
            co_await requestPreviewSnapshot(coordinator);
    }
}

bool SnapshotPreview::maySnapshot() const
{
    const CoordinatorState &state = m_coordinator.state();
    const DictationEnvironment &environment = m_coordinator.environment();
    // Privacy mode refuses every recognition but the dictation's own.
    return !state.previewInFlight && environment.recordingViewModel.isStreamingEnabled()
        && !m_coordinator.streaming().hasOpenSession() && environment.audioController.isRecording()
        && !environment.settingsStore.settings().privacyModeEnabled;
}

QCoro::Task<void> SnapshotPreview::requestPreviewSnapshot(QPointer<RodaCoordinator> coordinator)
{
    if (!coordinator || !coordinator->snapshotPreview().maySnapshot())
        co_return;
    CoordinatorState &state = coordinator->state();
    DictationEnvironment &environment = coordinator->environment();
    const std::optional<RecordedClip> clip = environment.audioController.makeClipSnapshot();
    if (!clip)
        co_return;
    if (clip->duration < state.minimumRecordingDuration) {
        if (state.activeRequestID)
            environment.tracer.log(
                *state.activeRequestID, dictationTraceKind, QStringLiteral("preview.skip"), DebugTracer::Level::Debug,
                QStringLiteral("实时预览片段太短（") + secondsText(clip->duration) + QStringLiteral(" 秒），跳过"));
        co_return;
    }
    state.previewInFlight = true;
    const double startedAt = coordinator->now();
    ASRClient &asrClient = environment.asrClient;
    const QString snapshotSessionID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const std::optional<QString> onboardingType = state.activeOnboardingType;
    const std::optional<QString> requestID = state.activeRequestID;
    std::optional<ASRResult> result;
    std::exception_ptr failure;
    try {
        result = co_await asrClient.transcribeViaWebSocket(*clip, snapshotSessionID, std::nullopt, onboardingType);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!coordinator)
        co_return;
    coordinator->snapshotPreview().finishPass(requestID, result, failure, startedAt);
}

void SnapshotPreview::finishPass(const std::optional<QString> &requestID, const std::optional<ASRResult> &result,
                                 const std::exception_ptr &failure, double startedAt)
{
    CoordinatorState &state = m_coordinator.state();
    DictationEnvironment &environment = m_coordinator.environment();
    state.previewInFlight = false;
    // A snapshot of an earlier recording says nothing about the running one.
    if (state.activeRequestID != requestID)
        return;
    if (failure) {
        const QString description = describeError(failure);
        environment.logger.debug(QStringLiteral("Streaming preview failed: ") + description);
        if (requestID)
            environment.tracer.log(*requestID, dictationTraceKind, QStringLiteral("preview.error"), DebugTracer::Level::Debug,
                                   QStringLiteral("实时预览失败：") + description);
        return;
    }
    const QString &text = result->transcript;
    if (text.trimmed().isEmpty() || text == state.lastStreamingText)
        return;
    state.lastStreamingText = text;
    m_coordinator.liveText().updatePreviewSegments(text);
    if (requestID)
        environment.tracer.log(*requestID, dictationTraceKind, QStringLiteral("preview.update"), DebugTracer::Level::Debug,
                               QStringLiteral("实时预览更新，字符数 ") + QString::number(GraphemeText::count(text))
                                   + QStringLiteral("，耗时 ") + secondsText(m_coordinator.now() - startedAt)
                                   + QStringLiteral(" 秒"));
}
