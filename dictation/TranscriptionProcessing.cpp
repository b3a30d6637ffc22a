#include "dictation/TranscriptionProcessing.h"

#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/DictationFailurePresentation.h"
#include "dictation/DictationNetworkFields.h"
#include "dictation/ErrorDescription.h"
#include "dictation/HttpBatchFallback.h"
#include "dictation/InstructionBuilder.h"
#include "dictation/ProcessingRun.h"
#include "dictation/ReleaseLatency.h"
#include "dictation/ResultFinalizer.h"
#include "dictation/ResultResolution.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/RodaTimeoutError.h"
#include "dictation/StreamingPreview.h"
#include "dictation/StreamingSession.h"
#include "dictation/TraceText.h"
#include "input/output/VoiceAgentController.h"
#include "platform/WorkspaceWindows.h"
#include "services/ConnectivityMonitor.h"
#include "speech/ASRError.h"
#include "speech/GraphemeCount.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

using Level = DebugTracer::Level;
using Extra = QMap<QString, QString>;

// A failure of the batch recognition that the network explains: the offline copy then tells the
// user so, rather than the failure's own message.
bool isNetworkFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RodaTimeoutError &) {
        return true;
    } catch (const ASRError &asrError) {
        return asrError.kind() == ASRError::Kind::Transport;
    } catch (...) {
    }
    return false;
}

bool isTimeout(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RodaTimeoutError &) {
        return true;
    } catch (...) {
    }
    return false;
}

ResultFinalizer::Input finalizerInput(const ProcessingRun &run, QString rawText)
{
    ResultFinalizer::Input input;
    input.rawText = std::move(rawText);
    input.clip = run.clip;
    input.request = run.request;
    input.canRequestInlinePolish = run.canRequestInlinePolish;
    input.toastContext = DictationToastContext::handsFree;
    return input;
}

} // namespace

TranscriptionProcessing::TranscriptionProcessing(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
    , m_offlineCopies(coordinator)
    , m_failures(coordinator)
{
}

QCoro::Task<void> TranscriptionProcessing::processTranscription(RecordedClip clip, DictationRequest request,
                                                                std::optional<double> releaseTimestamp, bool skipStreamingResult,
                                                                async::CancellationToken caller)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    // The run also ends when its coordinator goes away: nothing it waits for could come then.
    async::CancellationSource cancellation(caller);
    const async::CancellationToken token = cancellation.token();
    const std::unique_ptr<QObject> watch = std::make_unique<QObject>();
    QObject::connect(&coordinator, &QObject::destroyed, watch.get(), [cancellation]() mutable { cancellation.cancel(); });
    ProcessingRun run;
    run.clip = std::move(clip);
    run.releaseTimestamp = releaseTimestamp;
    settleIdentity(request);
    run.request = std::move(request);
    run.userID = coordinator.state().userID;
    const DictationsInFlight::Ticket ticket = m_inFlight.openRun(run);
    // Read before the first suspension, while the streaming state still belongs to this dictation:
    // with no session opened for it (streaming off) no final can come, so none is awaited.
    const bool awaitsStream = !skipStreamingResult && hasStreamingSession(run.sessionID());

    bool interrupted = false;
    try {
        VoiceAgentController &voiceAgent = coordinator.environment().voiceAgent;
        const std::optional<QString> selection = co_await voiceAgent.peekSelection(run.request.targetApp, token,
                                                                                   run.request.copiedSelection);
        if (!guard)
            co_return;
        token.throwIfCancelled();
        settleInstruction(run, selection);
        m_inFlight.update(ticket, run);
        co_await decide(run, skipStreamingResult, awaitsStream, token);
    } catch (const async::CancelledError &) {
        interrupted = true;
    } catch (const async::TimeoutError &) {
        interrupted = true;
    } catch (const std::exception &error) {
        // Every failure of recognition became an outcome above; this is a fault of a later stage.
        if (guard)
            coordinator.environment().logger.error(QStringLiteral("[Dictation] processing failed: ")
                                                   + QString::fromUtf8(error.what()));
    }
    if (!guard)
        co_return;
    if (interrupted)
        keepOffline(run, OfflineSituation::interrupted);
    m_inFlight.end(ticket);
    // Settled: its socket, however far it got, sends nothing more.
    coordinator.streaming().closeSession(run.sessionID(), QStringLiteral("dictation_settled"));
    clearActiveDictationSession(run.sessionID());
    Q_EMIT coordinator.processingRunEnded();
}

void TranscriptionProcessing::settleInFlight()
{
    for (const ProcessingRun &run : m_inFlight.runsWithoutOutcome())
        writeOfflineCopy(run, OfflineSituation::interrupted);
    m_inFlight.closeAll();
}

bool TranscriptionProcessing::stillOwned(const ProcessingRun &run) const
{
    if (run.userID == m_coordinator.state().userID && m_inFlight.mayRecord(run.requestID(), run.userID))
        return true;
    m_coordinator.environment().logger.info(QStringLiteral("[Dictation] run settled or its user left; dropped request=")
                                            + run.requestID());
    return false;
}

void TranscriptionProcessing::clearActiveDictationSession(const QString &sessionID)
{
    CoordinatorState &state = m_coordinator.state();
    if (state.activeDictationSessionID != sessionID)
        return;
    state.activeDictationSessionID.reset();
    state.activeOnboardingType.reset();
}

std::optional<QString> TranscriptionProcessing::inlinePolishText(const ASRResult &result)
{
    const auto &polish = result.polish;
    if (!polish || polish->status != ASRResult::PolishResult::Status::Completed || polish->errorCode == inlinePolishDisabledCode)
        return std::nullopt;
    QString text = polish->text.value_or(QString()).trimmed();
    // A blank polish would replace the transcript with nothing.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The request id, session id and target application of the run.
void TranscriptionProcessing::settleIdentity(DictationRequest &request)
{
    DictationEnvironment &environment = m_coordinator.environment();
    if (!request.targetApp)
        request.targetApp = environment.workspaceWindows.frontmostApplication();
    if (request.requestID.isEmpty()) {
        request.requestID = QUuid::createUuid().toString(QUuid::Id128).toLower();
        const QString target = request.targetApp ? request.targetApp->bundleIdentifier.value_or(QStringLiteral("unknown"))
                                                 : QStringLiteral("unknown");
        environment.tracer.log(request.requestID, dictationTraceKind, QStringLiteral("start"), Level::Info,
                               QStringLiteral("开始语音转写"), Extra{{QStringLiteral("targetApp"), target}});
    }
    if (request.sessionID.isEmpty())
        request.sessionID = m_coordinator.state().activeDictationSessionID.value_or(
            QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
}

void TranscriptionProcessing::settleInstruction(ProcessingRun &run, const std::optional<QString> &selection)
{
    const SettingsStore &settingsStore = m_coordinator.environment().settingsStore;
    run.instruction = InstructionBuilder::makeInstructionAction(settingsStore, selection);
    run.keptInstruction = run.instruction->selectionText ? InstructionBuilder::makeInstructionAction(settingsStore, std::nullopt)
                                                         : run.instruction;
    const auto settings = settingsStore.settings();
    run.canRequestInlinePolish = settings.enableRemotePolisher && !settings.privacyModeEnabled;
    run.minimumDuration = std::max(m_coordinator.state().minimumRecordingDuration,
                                   CoordinatorState::minimumASRSubmissionDuration);
}

// Whether a streaming session was opened (or is being opened) for the session: only then can a
// final come for it.
bool TranscriptionProcessing::hasStreamingSession(const QString &sessionID) const
{
    return m_coordinator.streaming().session(sessionID) != nullptr;
}

void TranscriptionProcessing::markHeartbeatLostIfStale(const QString &sessionID)
{
    StreamingSession *session = m_coordinator.streaming().session(sessionID);
    if (!session || session->serverError || !session->heartbeatAt)
        return;
    if (m_coordinator.now() - *session->heartbeatAt >= CoordinatorState::wsHeartbeatGrace)
        session->heartbeatLost = true;
}

bool TranscriptionProcessing::streamLost(const QString &sessionID) const
{
    const StreamingSession *session = m_coordinator.streaming().session(sessionID);
    return session && session->streamLost();
}

bool TranscriptionProcessing::heldAudioCut(const QString &sessionID) const
{
    const StreamingSession *session = m_coordinator.streaming().session(sessionID);
    return session && session->heldAudioCut();
}

void TranscriptionProcessing::clearStreamLostMarkers(const QString &sessionID)
{
    if (StreamingSession *session = m_coordinator.streaming().session(sessionID))
        session->clearLossMarks();
}

QString TranscriptionProcessing::flagsText(const QString &sessionID) const
{
    const StreamingSession *session = m_coordinator.streaming().session(sessionID);
    const bool heartbeatLost = session && session->heartbeatLost;
    const bool connectionFailed = session && session->connectionFailed;
    const QString lastHeartbeat = session && session->heartbeatAt ? QString::number(*session->heartbeatAt, 'f', 3)
                                                                  : QStringLiteral("nil");
    return QStringLiteral(" flags heartbeatLost=%1 connFailed=%2 lastHeartbeat=%3")
        .arg(boolText(heartbeatLost), boolText(connectionFailed), lastHeartbeat);
}

QString TranscriptionProcessing::releaseDurationText(const std::optional<double> &releaseTimestamp) const
{
    if (!releaseTimestamp)
        return QStringLiteral("0");
    return QString::asprintf("%.2f", m_coordinator.now() - *releaseTimestamp);
}

// Takes the server error recorded for the run's session, if any, and records its diagnostics.
bool TranscriptionProcessing::recordServerError(const ProcessingRun &run, bool beforeWait)
{
    StreamingSession *session = m_coordinator.streaming().session(run.sessionID());
    if (!session || !session->serverError)
        return false;
    const ASRStreamingServerError error = *std::exchange(session->serverError, std::nullopt);
    DictationFailure failure;
    failure.kind = beforeWait ? DictationFailure::Kind::serverErrorBeforeWait : DictationFailure::Kind::serverErrorAfterWait;
    failure.requestID = run.requestID();
    failure.sessionID = run.sessionID();
    failure.code = error.code;
    failure.message = error.message;
    failure.networkMode = DictationNetworkFields::networkMode(m_coordinator);
    failure.networkStatus = DictationNetworkFields::networkStatus(m_coordinator);
    m_failures.recordServerError(run, failure);
    return true;
}

std::optional<DictationFailure> TranscriptionProcessing::tooShortFailure(const ProcessingRun &run) const
{
    if (run.clip.duration >= run.minimumDuration)
        return std::nullopt;
    DictationFailure failure;
    failure.kind = DictationFailure::Kind::tooShort;
    failure.requestID = run.requestID();
    failure.sessionID = run.sessionID();
    failure.duration = run.clip.duration;
    failure.minimumDuration = run.minimumDuration;
    return failure;
}

// The checks before any result is awaited, then the stream or the history.
QCoro::Task<void> TranscriptionProcessing::decide(ProcessingRun run, bool skipStreamingResult, bool awaitsStream,
                                                  async::CancellationToken token)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    DictationEnvironment &environment = coordinator.environment();
    const QString sessionID = run.sessionID();
    const QString requestID = run.requestID();
    if (!skipStreamingResult)
        markHeartbeatLostIfStale(sessionID);
    environment.logger.debug(QStringLiteral("[Dictation] processTranscription session=") + sessionID + flagsText(sessionID));

    // No final follows a server error: it is recorded, and the whole recording is recognised by
    // the batch instead, so that the user's words are not lost to it.
    const bool serverFailed = !skipStreamingResult && recordServerError(run, true);
    if (!environment.connectivity.isOnline()) {
        const QString status = DictationNetworkFields::networkStatus(coordinator);
        environment.logger.error(
            QStringLiteral("[Dictation] Network unavailable before WS (status=%1); saving offline copy request=%2")
                .arg(status, requestID));
        coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_ws_isNetworkReachable"), requestID, sessionID,
                                                  QStringLiteral("ws isNetworkReachable"),
                                                  {{QStringLiteral("networkStatus"), status}});
        keepOffline(run, OfflineSituation::networkDownBeforeStream);
        co_return;
    }

    std::optional<OfflineSituation> streamLoss;
    if (!skipStreamingResult && streamLost(sessionID)) {
        // No final follows a lost stream: straight to the batch recognition, without waiting.
        environment.logger.error(
            QStringLiteral("[Dictation] WS lost before resolve, batch fallback session=%1 request=%2").arg(sessionID, requestID));
        clearStreamLostMarkers(sessionID);
        coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_ws_heartbeat_lost"), requestID, sessionID,
                                                  QStringLiteral("ws heartbeat lost before resolve"),
                                                  {{QStringLiteral("stage"), QStringLiteral("precheck")}});
        streamLoss = OfflineSituation::streamLostBeforeWait;
    }
    if (std::optional<DictationFailure> tooShort = tooShortFailure(run)) {
        if (stillOwned(run))
            co_await m_failures.handleFailure(run, *tooShort);
        co_return;
    }
    if (skipStreamingResult) {
        environment.logger.info(QStringLiteral("[Dictation] skip WS result for device switch; fallback to HTTP"));
    } else if (serverFailed || streamLoss) {
        // Nothing to wait for.
    } else if (heldAudioCut(sessionID)) {
        // The stream missed the start of the recording while it connected: the whole recording
        // goes to the batch recognition instead of a shortened text.
        environment.logger.info(QStringLiteral("[Dictation] audio held while WS connected was cut; fallback to HTTP session=")
                                + sessionID);
    } else if (!awaitsStream) {
        environment.logger.info(QStringLiteral("[Dictation] no streaming session; fallback to HTTP session=") + sessionID);
    } else {
        ResultResolution &resolution = coordinator.resolution();
        const std::optional<ASRResult> result = co_await resolution.resolveWSOrHistoryResult(sessionID, requestID, wsTimeout,
                                                                                             token);
        if (!guard)
            co_return;
        token.throwIfCancelled();
        if (!stillOwned(run))
            co_return;
        if (result) {
            co_await finalizeStreamResult(run, *result);
            co_return;
        }
        environment.logger.debug(QStringLiteral("[Dictation] WS result missing;") + flagsText(sessionID));
    }
    co_await fallBack(run, skipStreamingResult, streamLoss, token);
}

QCoro::Task<void> TranscriptionProcessing::fallBack(ProcessingRun run, bool skipStreamingResult,
                                                    std::optional<OfflineSituation> streamLoss, async::CancellationToken token)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    DictationEnvironment &environment = coordinator.environment();
    const QString sessionID = run.sessionID();
    const QString requestID = run.requestID();
    coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_other"), requestID, sessionID,
                                              QStringLiteral("asr.other.missing"));
    if (!skipStreamingResult) {
        recordServerError(run, false);
        if (streamLost(sessionID)) {
            clearStreamLostMarkers(sessionID);
            environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.ws.heartbeat.lost"), Level::Warning,
                                   QStringLiteral("WS 心跳丢失或连接失败，切换 HTTP 整段识别"));
            environment.logger.error(
                QStringLiteral("[Dictation] WS lost -> batch fallback session=%1 request=%2").arg(sessionID, requestID));
            coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_ws_heartbeat_lost1"), requestID, sessionID,
                                                      QStringLiteral("实时转写心跳丢失"));
            streamLoss = streamLoss.value_or(OfflineSituation::streamLostAfterWait);
        }
    }
    // The batch recognises the whole recording: a socket still opening must not have the service
    // recognise it a second time.
    coordinator.streaming().closeSession(sessionID, QStringLiteral("batch_fallback"));
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.ws.fallback"), Level::Info,
                           QStringLiteral("未收到实时结果，切换 HTTP 兜底链路"));
    if (!environment.connectivity.isOnline()) {
        environment.logger.error(
            QStringLiteral("[Dictation] Network unavailable before HTTP fallback (status=%1); saving offline copy request=%2")
                .arg(DictationNetworkFields::networkStatus(coordinator), requestID));
        coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_http_offline"), requestID, sessionID,
                                                  QStringLiteral("asr.fallback.offline"));
        keepOffline(run, OfflineSituation::networkDownBeforeFallback);
        co_return;
    }

    // The recording goes out under the account of the user it was made for, or not at all.
    if (!stillOwned(run))
        co_return;
    std::optional<HTTPFallbackResult> result;
    std::exception_ptr failure;
    try {
        HttpBatchFallback &fallback = coordinator.httpFallback();
        result = co_await fallback.transcribeViaHTTPFallback(run.clip, sessionID, requestID, run.instruction,
                                                             run.canRequestInlinePolish, token);
    } catch (...) {
        if (token.isCancelled())
            throw;
        failure = std::current_exception();
    }
    if (!guard || !stillOwned(run))
        co_return;
    if (result)
        co_await finalizeBatchResult(run, std::move(*result));
    else
        co_await handleFallbackError(run, failure, streamLoss);
}

QCoro::Task<void> TranscriptionProcessing::finalizeStreamResult(ProcessingRun run, ASRResult result)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    const QString requestID = run.requestID();
    coordinator.analytics().markASRFinished(requestID, coordinator.now());
    const auto &polish = result.polish;
    coordinator.analytics().trackDictationAPM(
        QStringLiteral("dictation_resolveWSOrHistoryResult"), requestID, run.sessionID(),
        QStringLiteral("resolveWSOrHistoryResult"),
        {{QStringLiteral("polishStatus"), polish ? ASRResult::PolishResult::rawValue(polish->status) : QStringLiteral("nil")},
         {QStringLiteral("polishErrorCode"), QString::number(polish ? polish->errorCode.value_or(0) : 0)},
         {QStringLiteral("asr_dur"), releaseDurationText(run.releaseTimestamp)}});

    ResultFinalizer::Input input = finalizerInput(run, result.transcript);
    input.inlineCombinedPolish = inlinePolishText(result);
    input.latestPolishResult = result.polish;
    input.latestTaskResult = result.task;
    ResultFinalizer &finalizer = coordinator.finalizer();
    co_await finalizer.finalizeDictationResult(std::move(input));
    if (!guard)
        co_return;
    coordinator.environment().tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.success"), Level::Info,
                                         QStringLiteral("WS 实时结果，字符数 ")
                                             + QString::number(graphemeCount(result.transcript)));
    coordinator.releaseLatency().logReleaseLatency(requestID, run.releaseTimestamp, true, QStringLiteral("获取WS结果"));
}

QCoro::Task<void> TranscriptionProcessing::finalizeBatchResult(ProcessingRun run, HTTPFallbackResult result)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QString requestID = run.requestID();
    coordinator.releaseLatency().logReleaseLatency(requestID, run.releaseTimestamp, true, QStringLiteral("获取HTTP结果"));
    coordinator.environment().tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.channel"), Level::Debug,
                                         QStringLiteral("本次链路: HTTP"));
    coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_http_fallback"), requestID, run.sessionID(),
                                              QStringLiteral("本次链路: HTTP"),
                                              {{QStringLiteral("asr_dur"), releaseDurationText(run.releaseTimestamp)}});

    ResultFinalizer::Input input = finalizerInput(run, result.rawText);
    input.inlineCombinedPolish = result.inlineCombinedPolish;
    input.latestPolishResult = result.latestPolishResult;
    input.latestTaskResult = result.latestTaskResult;
    ResultFinalizer &finalizer = coordinator.finalizer();
    co_await finalizer.finalizeDictationResult(std::move(input));
}

QCoro::Task<void> TranscriptionProcessing::handleFallbackError(ProcessingRun run, std::exception_ptr error,
                                                               std::optional<OfflineSituation> streamLoss)
{
    if (streamLoss && isNetworkFailure(error)) {
        m_coordinator.environment().logger.error(QStringLiteral("[Dictation] HTTP fallback after WS loss failed: %1 request=%2")
                                                     .arg(describeError(error), run.requestID()));
        keepOffline(run, *streamLoss);
        co_return;
    }
    DictationFailure failure;
    failure.kind = isTimeout(error) ? DictationFailure::Kind::fallbackTimeout : DictationFailure::Kind::fallbackError;
    failure.requestID = run.requestID();
    failure.sessionID = run.sessionID();
    failure.error = error;
    co_await m_failures.handleFailure(run, failure);
}

void TranscriptionProcessing::keepOffline(const ProcessingRun &run, OfflineSituation situation)
{
    if (stillOwned(run))
        writeOfflineCopy(run, situation);
}

void TranscriptionProcessing::writeOfflineCopy(const ProcessingRun &run, OfflineSituation situation)
{
    const QString networkReason = QStringLiteral("网络已断开，请重新连接");
    const QString streamReason = QStringLiteral("实时转写心跳丢失");
    const QString streamStep = QStringLiteral("asr.ws.heartbeat.lost");
    const QString panel = localizedString(QStringLiteral("app_network_disconnected_reconnect"));
    const OfflineCopyMessages network{
        .panel = panel,
        .history = localizedString(QStringLiteral("app_network_unavailable_click_retry")),
        .panelNotKept = panel,
        .historyNotKept = recordingNotKeptMessage(localizedString(QStringLiteral("app_network_unavailable")))};
    switch (situation) {
    case OfflineSituation::networkDownBeforeStream:
        m_offlineCopies.persistOfflineRecording(run, networkReason, QStringLiteral("asr.offline.immediate"),
                                                {{QStringLiteral("trigger"), QStringLiteral("network_unavailable_before_ws")}},
                                                network);
        return;
    case OfflineSituation::streamLostBeforeWait:
        m_offlineCopies.persistOfflineRecording(run, streamReason, streamStep,
                                                {{QStringLiteral("heartbeatStage"), QStringLiteral("precheck")}}, network);
        return;
    case OfflineSituation::streamLostAfterWait:
        m_offlineCopies.persistOfflineRecording(run, streamReason, streamStep,
                                                {{QStringLiteral("heartbeatStage"), QStringLiteral("post_wait")}}, network);
        return;
    case OfflineSituation::networkDownBeforeFallback:
        m_offlineCopies.persistOfflineRecording(
            run, networkReason, QStringLiteral("asr.fallback.offline"),
            {{QStringLiteral("trigger"), QStringLiteral("network_unavailable_before_http_fallback")}}, network);
        return;
    case OfflineSituation::interrupted: {
        const QString notKept = localizedString(QStringLiteral("app_dictation_interrupted_not_kept"));
        m_offlineCopies.persistOfflineRecording(
            run, QStringLiteral("转写处理被中断"), QStringLiteral("asr.processing.interrupted"),
            {{QStringLiteral("trigger"), QStringLiteral("processing_cancelled")}},
            {.panel = localizedString(QStringLiteral("app_dictation_interrupted_saved")),
             .history = localizedString(QStringLiteral("app_dictation_interrupted_click_retry")),
             .panelNotKept = notKept,
             .historyNotKept = notKept});
        return;
    }
    }
}
