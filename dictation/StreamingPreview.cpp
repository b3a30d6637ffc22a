#include "dictation/StreamingPreview.h"

#include "core/DebugTracer.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/SettingsStore.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/ErrorDescription.h"
#include "dictation/InstructionBuilder.h"
#include "dictation/LiveText.h"
#include "dictation/NetworkTraceFields.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/SnapshotPreview.h"
#include "dictation/StreamingContext.h"
#include "dictation/StreamingHealth.h"
#include "dictation/StreamingSession.h"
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

struct Callbacks
{
    ASRStreamingPreviewSession::PartialHandler onPartial;
    ASRStreamingPreviewSession::FinalHandler onFinal;
    ASRStreamingPreviewSession::HeartbeatHandler onHeartbeat;
    ASRStreamingPreviewSession::ServerErrorHandler onServerError;
    ASRStreamingPreviewSession::HeartbeatFailedHandler onHeartbeatFailed;
};

// Each callback reaches the coordinator only while it exists and only for a session it still
// holds, so a late callback of an ended session changes nothing; the marks a callback sets are
// those of its own session.
Callbacks makeCallbacks(QPointer<RodaCoordinator> coordinator, const QString &sessionID, const QString &requestID)
{
    const auto owns = [coordinator, sessionID] { return coordinator && coordinator->streaming().session(sessionID); };
    const auto isRunning = [coordinator, sessionID] {
        if (!coordinator)
            return false;
        const StreamingSession *current = coordinator->streaming().current();
        return current && current->sessionID() == sessionID && coordinator->state().activeDictationSessionID == sessionID;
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
    callbacks.onHeartbeat = [coordinator, owns, sessionID](const QDateTime &) {
        if (owns())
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
    leaveCurrent(QStringLiteral("start_streaming_preview_reset"));
    state.previewTask = {};
    state.previewInFlight = false;

    m_current = std::make_shared<StreamingSession>(sessionID, requestID);
    m_current->setConnecting(true);
    Opening opening{sessionID, requestID, state.dictationTargetApplication, state.activeOnboardingType,
                    state.activeRequest ? state.activeRequest->copiedSelection : nullptr};
    if (!opening.target)
        opening.target = state.previousActiveApplication ? state.previousActiveApplication
                                                         : environment.workspaceWindows.frontmostApplication();
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    std::weak_ptr<StreamingSession> session = m_current;
    m_current->openTask = async::TaskHandle<>(
        [coordinator, session, opening](async::CancellationToken) { return runOpening(coordinator, session, opening); });
}

void StreamingPreview::disableStreaming(const QString &sessionID)
{
    CoordinatorState &state = m_coordinator.state();
    m_coordinator.environment().logger.info(QStringLiteral("Streaming preview disabled by flag; fallback to polling preview."));
    leaveCurrent(QStringLiteral("streaming_disabled"));
    // No session will bring a final: with no streaming session for the dictation, its processing
    // goes straight to the batch recognition instead of waiting.
    if (state.lastStreamingSessionID == sessionID)
        state.lastStreamingSessionID.reset();
    m_coordinator.snapshotPreview().schedulePreviewPolling();
}

QCoro::Task<void> StreamingPreview::runOpening(QPointer<RodaCoordinator> coordinator, std::weak_ptr<StreamingSession> session,
                                               Opening opening)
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
        selection = trimmedNonEmpty(co_await voiceAgent.peekSelection(opening.target, {}, opening.copiedSelection));
    }
    if (!coordinator)
        co_return;
    if (session.expired()) {
        environment.logger.info(QStringLiteral("Streaming preview ended before it opened session=") + opening.sessionID);
        co_return;
    }
    std::optional<QByteArray> payload = instructionPayload(settings, selection);
    Callbacks callbacks = makeCallbacks(coordinator, opening.sessionID, opening.requestID);

    std::shared_ptr<ASRStreamingPreviewHandle> handle;
    std::exception_ptr failure;
    try {
        UserAuthSession authSession = co_await asrClient.authorizedSession();
        handle = co_await client.startPreview(opening.sessionID, std::move(authSession), deviceID, std::move(payload),
                                              opening.onboardingType, std::move(callbacks.onPartial),
                                              std::move(callbacks.onFinal), std::move(callbacks.onHeartbeat),
                                              std::move(callbacks.onServerError), std::move(callbacks.onHeartbeatFailed));
    } catch (...) {
        failure = std::current_exception();
    }
    const std::shared_ptr<StreamingSession> opened = session.lock();
    // Ended meanwhile (stop, sleep, sign-out, a newer dictation): the socket of a user who may have
    // left is closed at once, never adopted.
    if (!coordinator || !opened || opened->isClosed()) {
        if (handle)
            handle->cancel(QStringLiteral("streaming_session_ended"));
        if (coordinator)
            environment.logger.info(QStringLiteral("Streaming preview ended before it opened session=") + opening.sessionID);
        co_return;
    }
    if (failure)
        coordinator->streaming().handleStreamingPreviewFailure(*opened, describeError(failure));
    else
        coordinator->streaming().openingSucceeded(opened, opening, handle, selection);
}

void StreamingPreview::openingSucceeded(const std::shared_ptr<StreamingSession> &session, const Opening &opening,
                                        const std::shared_ptr<ASRStreamingPreviewHandle> &handle,
                                        const std::optional<QString> &selection)
{
    DictationEnvironment &environment = m_coordinator.environment();
    CoordinatorState &state = m_coordinator.state();
    const bool running = session == m_current;
    m_coordinator.streamingContext().sendStreamingContext(handle, opening.target, selection);
    session->heartbeatAt = m_coordinator.now();
    if (running) {
        state.lastStreamingSessionID = opening.sessionID;
        state.lastReceivedWSSessionID.reset();
    }
    // The held audio goes out first; a session released while connecting then sends its end.
    const qsizetype flushed = session->adopt(handle);
    if (flushed > 0)
        environment.logger.debug(QStringLiteral("Flushed %1 buffered PCM chunks to streaming preview").arg(flushed));
    environment.tracer.log(opening.requestID, dictationTraceKind, QStringLiteral("preview.streaming.ready"),
                           DebugTracer::Level::Debug, QStringLiteral("流式实时预览已启动"));
}

void StreamingPreview::handleStreamingPreviewFailure(StreamingSession &session, const QString &errorDescription)
{
    DictationEnvironment &environment = m_coordinator.environment();
    const QString sessionID = session.sessionID();
    const QString requestID = session.requestID();
    const bool running = &session == m_current.get();
    session.connectionFailed = true;
    session.setConnecting(false);
    // The held audio is dropped; the whole recording is recognised after the release.
    session.heldAudio().clear();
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
    if (!m_current)
        return;
    // A stream that heard a shortened recording gives the dictation no text, so it is not asked
    // for one: the service would record that recognition beside the batch's. Its marks stay.
    if (sendEnd && m_current->heldAudioCut()) {
        m_current->close(QStringLiteral("held_audio_cut"));
        Q_EMIT m_coordinator.streamingStateChanged();
        return;
    }
    if (m_current->handle())
        m_coordinator.environment().logger.debug(QStringLiteral("[Dictation] stop streaming preview sendEnd=") + boolText(sendEnd)
                                                 + QStringLiteral(" reason=") + reason);
    m_current->finish(sendEnd, reason);
    if (!sendEnd)
        Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::abortStreamingPreview(const QString &reason)
{
    m_coordinator.environment().logger.debug(QStringLiteral("[Dictation] abort streaming preview reason=") + reason
                                             + QStringLiteral(" hasHandle=") + boolText(hasOpenSession()));
    leaveCurrent(reason);
    Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::endAllSessions(const QString &reason)
{
    if (const std::shared_ptr<StreamingSession> current = std::exchange(m_current, nullptr))
        current->close(reason);
    for (auto &[sessionID, detached] : std::exchange(m_detached, {}))
        detached->close(reason);
    Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::leaveCurrent(const QString &reason)
{
    const std::shared_ptr<StreamingSession> current = std::exchange(m_current, nullptr);
    if (!current)
        return;
    // A released session still owes its dictation a final (or the reason there is none).
    if (current->isAwaited())
        keepDetached(current);
    else
        current->close(reason);
}

void StreamingPreview::keepDetached(std::shared_ptr<StreamingSession> session)
{
    const QString sessionID = session->sessionID();
    session->expiry = m_coordinator.environment().scheduler->schedule(
        detachedSessionLifetime, [this, sessionID] { forgetDetached(sessionID, QStringLiteral("detached_session_expired")); });
    m_detached.insert_or_assign(sessionID, std::move(session));
    m_coordinator.environment().logger.debug(QStringLiteral("[Dictation] streaming session left to finish session=") + sessionID);
}

void StreamingPreview::forgetDetached(const QString &sessionID, const QString &reason)
{
    const auto detached = m_detached.find(sessionID);
    if (detached == m_detached.end())
        return;
    const std::shared_ptr<StreamingSession> session = detached->second;
    m_detached.erase(detached);
    session->close(reason);
    Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::forwardPCMChunk(const QByteArray &chunk)
{
    if (m_current && m_coordinator.environment().recordingViewModel.isStreamingEnabled())
        m_current->send(chunk);
}

StreamingSession *StreamingPreview::session(const QString &sessionID) const
{
    if (m_current && m_current->sessionID() == sessionID)
        return m_current.get();
    const auto detached = m_detached.find(sessionID);
    return detached == m_detached.end() ? nullptr : detached->second.get();
}

bool StreamingPreview::hasOpenSession() const
{
    return m_current && m_current->handle();
}

void StreamingPreview::finalReceived(const QString &sessionID)
{
    const StreamingSession *received = session(sessionID);
    if (!received || !received->isReleased())
        return;
    // A released session brings nothing after its final: its socket is closed once the final is
    // acknowledged, which the session sends from the event loop. The final itself stays for the
    // dictation's resolution.
    QMetaObject::invokeMethod(
        &m_coordinator,
        [this, sessionID] {
            if (StreamingSession *released = session(sessionID); released && released->isReleased())
                released->releaseHandle(QStringLiteral("final_received"));
        },
        Qt::QueuedConnection);
}

void StreamingPreview::closeSession(const QString &sessionID, const QString &reason)
{
    std::shared_ptr<StreamingSession> closed;
    if (m_current && m_current->sessionID() == sessionID && m_current->isReleased()) {
        closed = std::exchange(m_current, nullptr);
    } else if (const auto detached = m_detached.find(sessionID); detached != m_detached.end()) {
        closed = std::move(detached->second);
        m_detached.erase(detached);
    }
    if (!closed)
        return;
    // The socket is closed from the event loop: a final just received is acknowledged first, and
    // the closing does not call back into the caller. An opening still under way finds the session
    // closed and closes its socket without sending anything.
    const std::shared_ptr<ASRStreamingPreviewHandle> handle = closed->handle();
    closed->releaseHandle(std::nullopt);
    closed->close(reason);
    if (handle)
        m_coordinator.environment().scheduler->post([handle, reason] { handle->cancel(reason); });
    Q_EMIT m_coordinator.streamingStateChanged();
}

void StreamingPreview::dropSession(const QString &sessionID, const QString &reason)
{
    if (StreamingSession *dropped = session(sessionID))
        dropped->releaseHandle(reason);
    Q_EMIT m_coordinator.streamingStateChanged();
}
