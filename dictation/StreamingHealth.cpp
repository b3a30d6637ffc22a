#include "dictation/StreamingHealth.h"

#include "core/DebugTracer.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/Localization.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/NetworkTraceFields.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/StreamingSession.h"
#include "dictation/TraceText.h"

#include <QDateTime>

namespace {

constexpr double heartbeatLogInterval = 1.0;

} // namespace

StreamingHealth::StreamingHealth(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void StreamingHealth::handleStreamingHeartbeat(double at, const QString &sessionID)
{
    StreamingSession *session = m_coordinator.streaming().session(sessionID);
    if (!session)
        return;
    session->heartbeatAt = at;
    const double now = m_coordinator.now();
    if (session->lastHeartbeatLogAt && now - *session->lastHeartbeatLogAt < heartbeatLogInterval)
        return;
    session->lastHeartbeatLogAt = now;
    QString line = QStringLiteral("[Dictation] WS heartbeat session=") + sessionID + QStringLiteral(" ts=")
        + QDateTime::fromMSecsSinceEpoch(qint64(at * 1000)).toUTC().toString(Qt::ISODateWithMs);
    if (const std::optional<QString> &requestID = m_coordinator.state().activeRequestID)
        line += QStringLiteral(" request=") + *requestID;
    m_coordinator.environment().logger.debug(line);
}

void StreamingHealth::handleStreamingServerError(const ASRStreamingServerError &error, const QString &sessionID,
                                                 const QString &requestID)
{
    DictationEnvironment &environment = m_coordinator.environment();
    CoordinatorState &state = m_coordinator.state();
    const QString message = displayMessage(error);
    const QString code = error.code.value_or(QString());
    environment.logger.error(QStringLiteral("[Dictation] WS server error session=") + sessionID + QStringLiteral(" code=")
                             + error.code.value_or(QStringLiteral("-")) + QStringLiteral(" msg=") + message);
    if (state.activeRequestID)
        environment.tracer.log(
            *state.activeRequestID, dictationTraceKind, QStringLiteral("asr.ws.server.error"), DebugTracer::Level::Error, message,
            withNetworkTraceFields(environment, {{QStringLiteral("sessionID"), sessionID}, {QStringLiteral("code"), code}}));
    environment.telemetry.record(QStringLiteral("ws"), QStringLiteral("server.error"), message,
                                 withNetworkTraceFields(environment,
                                                        {{QStringLiteral("sessionID"), sessionID},
                                                         {QStringLiteral("requestID"), state.activeRequestID.value_or(QString())},
                                                         {QStringLiteral("code"), code}}));
    m_coordinator.analytics().trackDictationAPM(
        QStringLiteral("dictation_ws_server_error"), requestID, sessionID, message,
        {{QStringLiteral("error_code"), code}, {QStringLiteral("stage"), QStringLiteral("streaming_preview")}});
    if (StreamingSession *session = m_coordinator.streaming().session(sessionID)) {
        session->serverError = error;
        session->heartbeatLost = false;
        session->heartbeatAt.reset();
    }
    m_coordinator.streaming().dropSession(sessionID, QStringLiteral("roda_on_server_error"));
}

void StreamingHealth::handleStreamingHeartbeatFailure(const QString &sessionID, const QString &requestID)
{
    DictationEnvironment &environment = m_coordinator.environment();
    CoordinatorState &state = m_coordinator.state();
    environment.logger.error(QStringLiteral("[Dictation] WS heartbeat failed, aborting streaming session=") + sessionID);
    if (state.activeRequestID)
        environment.tracer.log(*state.activeRequestID, dictationTraceKind, QStringLiteral("asr.ws.heartbeat.failed"),
                               DebugTracer::Level::Error, QStringLiteral("WS 心跳失败，终止流式连接"),
                               withNetworkTraceFields(environment, {{QStringLiteral("sessionID"), sessionID}}));
    environment.telemetry.record(
        QStringLiteral("ws"), QStringLiteral("heartbeat.failed"), QStringLiteral("heartbeat failed"),
        withNetworkTraceFields(environment,
                               {{QStringLiteral("sessionID"), sessionID},
                                {QStringLiteral("requestID"), state.activeRequestID.value_or(QString())}}));
    m_coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_ws_heartbeat_failed"), requestID, sessionID,
                                                QStringLiteral("heartbeat failed"),
                                                {{QStringLiteral("stage"), QStringLiteral("streaming_preview")}});
    if (StreamingSession *session = m_coordinator.streaming().session(sessionID)) {
        session->heartbeatLost = true;
        session->heartbeatAt.reset();
    }
    m_coordinator.streaming().dropSession(sessionID, QStringLiteral("roda_on_heartbeat_failed"));
}

QString StreamingHealth::displayMessage(const ASRStreamingServerError &error)
{
    const QString trimmed = error.message.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? localizedString(QStringLiteral("asr_voice_service_error_try_later")) : trimmed;
}
