#include "dictation/StreamingPreview.h"

#include "core/DebugTracer.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/SettingsStore.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/ErrorDescription.h"
#include "dictation/InstructionBuilder.h"
#include "dictation/LiveText.h"
#include "dictation/NetworkTraceFields.h"
#include "dictation/PendingPCMBuffer.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/SnapshotPreview.h"
#include "dictation/StreamingContext.h"
#include "dictation/StreamingHealth.h"
#include "dictation/TraceText.h"
#include "input/context/ContextText.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "input/output/VoiceAgentController.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"
#include "services/NetworkSelector.h"
#include "speech/ASRClient.h"
#include "speech/ASRStreamingPreviewClient.h"
#include "speech/ASRStreamingPreviewHandle.h"

#include <QJsonDocument>

namespace {

void cancelIfAny(std::shared_ptr<ASRStreamingPreviewHandle> handle, const QString &reason)
{
    if (handle)
        handle->cancel(reason);
}

struct Callbacks
{
    ASRStreamingPreviewSession::PartialHandler onPartial;
    ASRStreamingPreviewSession::FinalHandler onFinal;
    ASRStreamingPreviewSession::HeartbeatHandler onHeartbeat;
    ASRStreamingPreviewSession::ServerErrorHandler onServerError;
    ASRStreamingPreviewSession::HeartbeatFailedHandler onHeartbeatFailed;
};

// Each callback reaches the coordinator only while it exists and only for a session it still
// owns, so a late callback of a superseded session changes nothing.
Callbacks makeCallbacks(QPointer<RodaCoordinator> coordinator, const QString &sessionID, const QString &requestID)
{
    const auto owns = [coordinator, sessionID] { return coordinator && coordinator->streaming().ownsSession(sessionID); };
    const auto isRunning = [coordinator, sessionID] {
        return coordinator && coordinator->streaming().ownsSession(sessionID)
            && coordinator->state().activeDictationSessionID == sessionID;
    };
    Callbacks callbacks;
    callbacks.onPartial = [coordinator, isRunning](const QString &text) {
        if (isRunning())
            coordinator->liveText().handleStreamingPartial(text);
    };
    callbacks.onFinal = [coordinator, owns](const ASRStreamingFinalMessage &message) {
        if (!owns())
            return;
        coordinator->liveText().handleStreamingFinalResult(StreamingFinalResult::fromMessage(message));
        coordinator->streaming().finalReceived(message.sessionID);
    };
    callbacks.onHeartbeat = [coordinator, isRunning, sessionID](const QDateTime &) {
        if (isRunning())
            coordinator->streamingHealth().handleStreamingHeartbeat(coordinator->now(), sessionID);
    };
    callbacks.onServerError = [coordinator, owns, sessionID, requestID](const ASRStreamingServerError &error) {
        if (owns())
            coordinator->streamingHealth().handleStreamingServerError(error, sessionID, requestID);
    };
    callbacks.onHeartbeatFailed = [coordinator, owns, sessionID, requestID] {
        if (owns())
            coordinator->streamingHealth().handleStreamingHeartbeatFailure(sessionID, requestID);
    };
    return callbacks;
}

std::optional<QByteArray> instructionPayload(const SettingsStore &settings, const std::optional<QString> &selection)
{
    const QJsonObject json = InstructionBuilder::makeInstructionAction(settings, selection).toJson();
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace

StreamingPreview::StreamingPreview(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

StreamingPreview::~StreamingPreview() = default;

void StreamingPreview::startStreamingPreview(const QString &sessionID, const QString &requestID)
{
    DictationEnvironment &environment = m_coordinator.environment();
    CoordinatorState &state = m_coordinator.state();
    if (!environment.recordingViewModel.isStreamingEnabled()) {
        disableStreaming(sessionID);
        return;
    }
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("preview.streaming.start"), DebugTracer::Level::Debug,
                           QStringLiteral("准备启动 WS 实时预览"),
                           withNetworkTraceFields(environment, {{QStringLiteral("sessionID"), sessionID}}));
    environment.telemetry.record(
        QStringLiteral("ws"), QStringLiteral("preview.start"), QStringLiteral("start streaming preview"),
        withNetworkTraceFields(environment,
                               {{QStringLiteral("sessionID"), sessionID}, {QStringLiteral("requestID"), requestID}}));
    environment.logger.info(QStringLiteral("Starting streaming preview session=") + sessionID + QStringLiteral(" request=")
                            + requestID);
    state.streamingFinalResult.reset();
    state.streamingServerErrorBySessionID.remove(sessionID);
    state.completedStreamingSessions.remove(sessionID);
    leaveCurrent(QStringLiteral("start_streaming_preview_reset"));
    state.streamingPreviewFinishTask = {};
    state.previewTask = {};
    state.previewInFlight = false;
    state.streamingPreviewConnecting = true;
    state.streamingHeartbeatLostSessionID.reset();
    state.streamingHeartbeatSessionID.reset();
    m_coordinator.pendingPCM().clear();

    m_current = Current{sessionID, requestID, ++m_generation, true, std::nullopt};
    Opening opening{sessionID, requestID, m_generation, state.dictationTargetApplication, state.activeOnboardingType};
    if (!opening.target)
        opening.target = state.previousActiveApplication ? state.previousActiveApplication
                                                         : environment.workspaceWindows.frontmostApplication();
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    state.streamingPreviewOpenTask = async::TaskHandle<>(
        [coordinator, opening](async::CancellationToken) { return runOpening(coordinator, opening); });
}

void StreamingPreview::disableStreaming(const QString &sessionID)
{
    CoordinatorState &state = m_coordinator.state();
    m_coordinator.environment().logger.info(QStringLiteral("Streaming preview disabled by flag; fallback to polling preview."));
    leaveCurrent(QStringLiteral("streaming_disabled"));
    state.streamingPreviewConnecting = false;
    m_coordinator.pendingPCM().clear();
    // No session will bring a final: with no streaming session recorded for the dictation, its
    // processing goes straight to the batch recognition instead of waiting.
    if (state.lastStreamingSessionID == sessionID)
        state.lastStreamingSessionID.reset();
    m_coordinator.snapshotPreview().schedulePreviewPolling();
}

QCoro::Task<void> StreamingPreview::runOpening(QPointer<RodaCoordinator> coordinator, Opening opening)
{
    // The services outlive the coordinator; its own fields are read only while it exists.
    DictationEnvironment &environment = coordinator->environment();
    const SettingsStore &settings = environment.settingsStore;
    ASRClient &asrClient = environment.asrClient;
    ASRStreamingPreviewClient &client = environment.streamingClient;
    const QString deviceID = environment.deviceID;

    std::optional<QString> selection;
    // In privacy mode no selection is read, so none is sent either.
    if (!settings.settings().privacyModeEnabled) {
        VoiceAgentController &voiceAgent = environment.voiceAgent;
        selection = trimmedNonEmpty(co_await voiceAgent.peekSelection(opening.target));
    }
    if (!coordinator)
        co_return;
    std::optional<QByteArray> payload = instructionPayload(settings, selection);
    Callbacks callbacks = makeCallbacks(coordinator, opening.sessionID, opening.requestID);

    std::shared_ptr<ASRStreamingPreviewHandle> handle;
    std::exception_ptr failure;
    try {
        UserAuthSession session = co_await asrClient.authorizedSession();
        handle = co_await client.startPreview(opening.sessionID, std::move(session), deviceID, std::move(payload),
                                              opening.onboardingType, std::move(callbacks.onPartial),
                                              std::move(callbacks.onFinal), std::move(callbacks.onHeartbeat),
                                              std::move(callbacks.onServerError), std::move(callbacks.onHeartbeatFailed));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!coordinator) {
        cancelIfAny(handle, QStringLiteral("coordinator_gone"));
        co_return;
    }
    if (failure)
        coordinator->streaming().openingFailed(opening, describeError(failure));
    else
        coordinator->streaming().openingSucceeded(opening, handle, selection);
}

void StreamingPreview::openingSucceeded(const Opening &opening, const std::shared_ptr<ASRStreamingPreviewHandle> &handle,
                                        const std::optional<QString> &selection)
{
    if (const auto detached = m_detached.find(opening.sessionID); detached != m_detached.end() && !detached->second.handle) {
        detachedSessionOpened(detached->second, handle);
        return;
    }
    if (!m_current || m_current->generation != opening.generation) {
        m_coordinator.environment().logger.info(QStringLiteral("Streaming preview superseded before it opened session=")
                                                + opening.sessionID);
        handle->cancel(QStringLiteral("superseded_streaming_preview"));
        return;
    }
    CoordinatorState &state = m_coordinator.state();
    m_coordinator.streamingContext().sendStreamingContext(handle, opening.target, selection);
    state.streamingPreviewHandle = handle;
    state.lastStreamingSessionID = opening.sessionID;
    state.lastReceivedWSSessionID.reset();
    state.streamingConnectionFailedSessionID.reset();
    state.streamingHeartbeatSessionID = opening.sessionID;
    state.streamingPreviewConnecting = false;
    state.streamingHeartbeatAt = m_coordinator.now();
    m_current->connecting = false;
    m_coordinator.pendingPCM().flushPendingPCMChunks(handle);
    m_coordinator.environment().tracer.log(opening.requestID, dictationTraceKind, QStringLiteral("preview.streaming.ready"),
                                           DebugTracer::Level::Debug, QStringLiteral("流式实时预览已启动"));
    // Released while connecting: the held audio has gone out, now the end.
    if (const std::optional<Finish> finish = m_current->finish) {
        m_current->finish.reset();
        stopStreamingPreview(finish->sendEnd, finish->reason);
    }
}

void StreamingPreview::detachedSessionOpened(Detached &detached, const std::shared_ptr<ASRStreamingPreviewHandle> &handle)
{
    detached.handle = handle;
    for (const QByteArray &chunk : std::exchange(detached.heldAudio, {}))
        handle->sendChunk(chunk);
    const Finish finish = detached.finish;
    if (finish.sendEnd) {
        QCoro::Task<void> end = handle->finish(true, finish.reason);
        Q_UNUSED(end);
    } else {
        handle->cancel(finish.reason);
    }
}

void StreamingPreview::openingFailed(const Opening &opening, const QString &errorDescription)
{
    const bool detached = m_detached.contains(opening.sessionID);
    if (!detached && !(m_current && m_current->generation == opening.generation)) {
        m_coordinator.environment().logger.info(QStringLiteral("Superseded streaming preview failed to open session=")
                                                + opening.sessionID + QStringLiteral(": ") + errorDescription);
        return;
    }
    if (detached)
        m_detached.erase(opening.sessionID);
    handleStreamingPreviewFailure(opening.sessionID, opening.requestID, errorDescription);
}

void StreamingPreview::handleStreamingPreviewFailure(const QString &sessionID, const QString &requestID,
                                                     const QString &errorDescription)
{
    DictationEnvironment &environment = m_coordinator.environment();
    CoordinatorState &state = m_coordinator.state();
    state.streamingConnectionFailedSessionID = sessionID;
    const bool running = isCurrent(sessionID);
    if (running) {
        m_current->connecting = false;
        state.streamingPreviewConnecting = false;
        m_coordinator.pendingPCM().clear();
    }
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("preview.streaming.error"), DebugTracer::Level::Warning,
                           QStringLiteral("流式实时预览不可用：") + errorDescription);
    environment.telemetry.record(
        QStringLiteral("ws"), QStringLiteral("asr.ws.connect.failed"), errorDescription,
        withNetworkTraceFields(environment,
                               {{QStringLiteral("sessionID"), sessionID}, {QStringLiteral("requestID"), requestID}}));
    m_coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_ws_connect_failed"), requestID, sessionID,
                                                errorDescription,
                                                {{QStringLiteral("stage"), QStringLiteral("streaming_preview")}});
    NetworkSelector &selector = environment.networkSelector;
    m_routeSelection = async::TaskHandle<>([&selector](async::CancellationToken token) {
        return selector.runSelectionIfNeeded(NetworkSelector::Trigger::requestFailure, QStringLiteral("ws_connect_failed"), true,
                                             std::move(token));
    });
    if (environment.submitImmediateWSFeedback)
        environment.submitImmediateWSFeedback(errorDescription, sessionID, requestID);
    Q_EMIT m_coordinator.streamingStateChanged();
    if (running)
        m_coordinator.snapshotPreview().schedulePreviewPolling();
}

void StreamingPreview::stopStreamingPreview(bool sendEnd, const QString &reason)
{
    CoordinatorState &state = m_coordinator.state();
    const std::shared_ptr<ASRStreamingPreviewHandle> handle = state.streamingPreviewHandle;
    if (!handle) {
        // Still connecting: the opening finishes the session once it has sent the held audio.
        if (m_current && m_current->connecting)
            m_current->finish = Finish{sendEnd, reason};
        return;
    }
    state.streamingPreviewFinishTask = {};
    m_coordinator.environment().logger.debug(QStringLiteral("[Dictation] stop streaming preview sendEnd=") + boolText(sendEnd)
                                             + QStringLiteral(" reason=") + reason);
    state.streamingPreviewFinishTask = async::TaskHandle<>(
        [handle, sendEnd, reason](async::CancellationToken) { return handle->finish(sendEnd, reason); });
    if (m_current)
        m_current->finish = Finish{sendEnd, reason};
    if (!sendEnd) {
        state.streamingPreviewHandle.reset();
        Q_EMIT m_coordinator.streamingStateChanged();
    }
}

void StreamingPreview::abortStreamingPreview(const QString &reason)
{
    CoordinatorState &state = m_coordinator.state();
    state.streamingPreviewFinishTask = {};
    m_coordinator.environment().logger.debug(QStringLiteral("[Dictation] abort streaming preview reason=") + reason
                                             + QStringLiteral(" hasHandle=") + boolText(bool(state.streamingPreviewHandle)));
    leaveCurrent(reason);
    state.streamingFinalResult.reset();
    state.streamingHeartbeatSessionID.reset();
    state.streamingHeartbeatAt.reset();
    state.lastHeartbeatLogAt.reset();
    // The marks of detached sessions stay: their dictations' resolutions still read them.
    const auto aborted = [this](const QString &sessionID) { return !m_detached.contains(sessionID); };
    for (auto it = state.streamingServerErrorBySessionID.begin(); it != state.streamingServerErrorBySessionID.end();)
        it = aborted(it.key()) ? state.streamingServerErrorBySessionID.erase(it) : std::next(it);
    state.completedStreamingSessions.removeIf(aborted);
    if (state.streamingConnectionFailedSessionID && aborted(*state.streamingConnectionFailedSessionID))
        state.streamingConnectionFailedSessionID.reset();
    state.streamingPreviewConnecting = false;
    m_coordinator.pendingPCM().clear();
    Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::leaveCurrent(const QString &reason)
{
    CoordinatorState &state = m_coordinator.state();
    const std::optional<Current> current = std::exchange(m_current, std::nullopt);
    if (current && current->finish && current->finish->sendEnd) {
        detach(*current);
    } else if (const std::shared_ptr<ASRStreamingPreviewHandle> handle = state.streamingPreviewHandle) {
        cancelIfAny(handle, reason);
    }
    state.streamingPreviewHandle.reset();
}

void StreamingPreview::detach(const Current &current)
{
    CoordinatorState &state = m_coordinator.state();
    Detached detached;
    detached.requestID = current.requestID;
    detached.handle = state.streamingPreviewHandle;
    detached.finish = *current.finish;
    if (current.connecting)
        detached.heldAudio = std::exchange(state.pendingPCMChunks, {});
    else if (!detached.handle)
        return; // closed or failed already: nothing left to finish
    const QString sessionID = current.sessionID;
    detached.expiry = m_coordinator.environment().scheduler->schedule(
        detachedSessionLifetime, [this, sessionID] { forgetDetached(sessionID, QStringLiteral("detached_session_expired")); });
    m_detached.insert_or_assign(sessionID, std::move(detached));
    m_coordinator.environment().logger.debug(QStringLiteral("[Dictation] streaming session left to finish session=") + sessionID);
}

void StreamingPreview::forgetDetached(const QString &sessionID, const QString &reason)
{
    const auto detached = m_detached.find(sessionID);
    if (detached == m_detached.end())
        return;
    const std::shared_ptr<ASRStreamingPreviewHandle> handle = detached->second.handle;
    m_detached.erase(detached);
    cancelIfAny(handle, reason);
    Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::forwardPCMChunk(const QByteArray &chunk)
{
    CoordinatorState &state = m_coordinator.state();
    if (!m_coordinator.environment().recordingViewModel.isStreamingEnabled())
        return;
    if (state.streamingPreviewHandle) {
        // Audio after "end" would reach a session that no longer listens.
        if (!(m_current && m_current->finish))
            state.streamingPreviewHandle->sendChunk(chunk);
        return;
    }
    if (state.streamingPreviewConnecting)
        m_coordinator.pendingPCM().bufferPendingPCMChunk(chunk);
}

void StreamingPreview::finalReceived(const QString &sessionID)
{
    if (!m_detached.contains(sessionID))
        return;
    // Released after the session has acknowledged the final, which it sends from the event loop.
    QMetaObject::invokeMethod(
        &m_coordinator, [this, sessionID] { forgetDetached(sessionID, QStringLiteral("final_received")); }, Qt::QueuedConnection);
}

bool StreamingPreview::ownsSession(const QString &sessionID) const
{
    return isCurrent(sessionID) || m_detached.contains(sessionID);
}

bool StreamingPreview::isCurrent(const QString &sessionID) const
{
    return m_current && m_current->sessionID == sessionID;
}

void StreamingPreview::dropSession(const QString &sessionID, const QString &reason)
{
    CoordinatorState &state = m_coordinator.state();
    if (isCurrent(sessionID)) {
        cancelIfAny(state.streamingPreviewHandle, reason);
        state.streamingPreviewHandle.reset();
        state.streamingPreviewConnecting = false;
        m_current->connecting = false;
    }
    forgetDetached(sessionID, reason);
    Q_EMIT m_coordinator.streamingStateChanged();
}
