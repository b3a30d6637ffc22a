#include "dictation/LiveText.h"

#include "core/DebugTracer.h"
#include "core/GraphemeText.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/StreamingSession.h"
#include "dictation/TraceText.h"
#include "overlays/RecordingViewModel.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr qsizetype maxPayloadTraceLength = 2000;

// Members whose text names something rather than saying it; every other text is replaced by its
// length, so that no dictated or selected word reaches a trace.
bool keepsText(const QString &key)
{
    static const QStringList kept{QStringLiteral("session_id"), QStringLiteral("type"), QStringLiteral("status"),
                                  QStringLiteral("code"), QStringLiteral("error_code")};
    return kept.contains(key);
}

QJsonValue redacted(const QJsonValue &value, const QString &key);

QJsonObject redactedObject(const QJsonObject &object)
{
    QJsonObject result;
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), redacted(it.value(), it.key()));
    return result;
}

QJsonValue redacted(const QJsonValue &value, const QString &key)
{
    if (value.isObject())
        return redactedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(redacted(element, key));
        return array;
    }
    if (value.isString() && !keepsText(key))
        return QStringLiteral("<%1 chars>").arg(GraphemeText::count(value.toString()));
    return value;
}

// The length of the longest common beginning of the two texts, letters compared without regard
// to case; never ends inside a surrogate pair.
qsizetype caseInsensitiveCommonPrefix(const QString &text, const QString &previous)
{
    const qsizetype limit = std::min(text.size(), previous.size());
    qsizetype length = 0;
    while (length < limit && text.at(length).toCaseFolded() == previous.at(length).toCaseFolded())
        ++length;
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return length;
}

} // namespace

LiveText::LiveText(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void LiveText::handleStreamingPartial(const QString &text)
{
    CoordinatorState &state = m_coordinator.state();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == state.lastStreamingText)
        return;
    state.lastStreamingText = trimmed;
    updatePreviewSegments(trimmed);
    if (state.activeRequestID)
        m_coordinator.environment().tracer.log(
            *state.activeRequestID, dictationTraceKind, QStringLiteral("preview.streaming.update"), DebugTracer::Level::Debug,
            QStringLiteral("实时预览更新，字符数 ") + QString::number(GraphemeText::count(trimmed)));
}

void LiveText::updatePreviewSegments(const QString &text)
{
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        capsule.setPreviewSegments({});
        return;
    }
    const qsizetype shared = caseInsensitiveCommonPrefix(trimmed, capsule.streamingText());
    QList<RecordingPreviewSegment> segments;
    if (shared > 0)
        segments.append({QUuid::createUuid(), trimmed.left(shared), RecordingPreviewSegmentStyle::committed});
    if (shared < trimmed.size())
        segments.append({QUuid::createUuid(), trimmed.mid(shared), RecordingPreviewSegmentStyle::interim});
    capsule.setPreviewSegments(segments);
    capsule.setStreamingText(trimmed);
}

void LiveText::handleStreamingFinalResult(const StreamingFinalResult &result)
{
    CoordinatorState &state = m_coordinator.state();
    const RodaLogger &logger = m_coordinator.environment().logger;
    const QString &sessionID = result.sessionID;
    StreamingSession *session = m_coordinator.streaming().session(sessionID);
    if (!session) {
        logger.error(QStringLiteral("[Streaming] final ignored: no such session=") + sessionID);
        return;
    }
    if (session->streamLost()) {
        logger.error(QStringLiteral("[Streaming] final ignored due to heartbeat loss session=") + sessionID);
        return;
    }
    // The stream heard only the end of a recording whose start was cut while it connected.
    if (session->heldAudioCut()) {
        logger.error(QStringLiteral("[Streaming] final ignored: audio held while connecting was cut session=") + sessionID);
        return;
    }
    session->finalResult = result;
    session->completed = true;
    state.lastReceivedWSSessionID = sessionID;
    if (state.activeDictationSessionID == sessionID) {
        state.lastStreamingSessionID = sessionID;
        applyToRunningDictation(result);
    } else {
        logger.error(QStringLiteral("[Streaming] final session mismatch ws=") + sessionID + QStringLiteral(" active=")
                     + state.activeDictationSessionID.value_or(QStringLiteral("-")));
    }
    // A resolution waiting for this session takes the final now, in this turn of the event loop.
    Q_EMIT m_coordinator.streamingStateChanged();
}

void LiveText::applyToRunningDictation(const StreamingFinalResult &result)
{
    DictationEnvironment &environment = m_coordinator.environment();
    if (!result.transcript.isEmpty())
        m_coordinator.presentation().setPreviewSegment(result.transcript, RecordingPreviewSegmentStyle::committed);
    const std::optional<QString> requestID = requestOf(result.sessionID);
    const QString length = QString::number(GraphemeText::count(result.transcript));
    if (!requestID) {
        environment.logger.debug(QStringLiteral("[Streaming] preview.final session=") + result.sessionID + QStringLiteral(" len=")
                                 + length);
        return;
    }
    if (result.rawPayload)
        environment.tracer.log(*requestID, dictationTraceKind, QStringLiteral("asr.ws.final.payload"), DebugTracer::Level::Debug,
                               QStringLiteral("WS final payload"),
                               QMap<QString, QString>{{QStringLiteral("payload"), payloadTraceText(*result.rawPayload)}});
    updateMetrics(*requestID, result);
    m_coordinator.analytics().markASRFinished(*requestID, m_coordinator.now());
    environment.tracer.log(*requestID, dictationTraceKind, QStringLiteral("preview.streaming.final"), DebugTracer::Level::Debug,
                           QStringLiteral("实时预览完成，字符数 ") + length);
}

std::optional<QString> LiveText::requestOf(const QString &sessionID) const
{
    const CoordinatorState &state = m_coordinator.state();
    if (state.activeRequestID)
        return state.activeRequestID;
    for (auto it = state.pendingEndASR.cbegin(); it != state.pendingEndASR.cend(); ++it)
        if (it->sessionID == sessionID)
            return it.key();
    return std::nullopt;
}

void LiveText::updateMetrics(const QString &requestID, const StreamingFinalResult &result)
{
    auto entry = m_coordinator.state().dictationMetrics.find(requestID);
    if (entry == m_coordinator.state().dictationMetrics.end())
        return;
    if (result.serverASRMs)
        entry->asrDuration = *result.serverASRMs / 1000;
    if (result.serverASRCount)
        entry->asrRequestCount = std::max(*result.serverASRCount, entry->asrRequestCount);
    if (result.serverEndToFinalMs && *result.serverEndToFinalMs > 0)
        entry->serverProcessDuration = *result.serverEndToFinalMs / 1000;
}

QString LiveText::payloadTraceText(const QJsonObject &payload)
{
    // Keys come out sorted; texts are given as their lengths only.
    const QString text = QString::fromUtf8(QJsonDocument(redactedObject(payload)).toJson(QJsonDocument::Compact));
    if (text.size() <= maxPayloadTraceLength)
        return text;
    return GraphemeText::prefix(text, maxPayloadTraceLength) + QStringLiteral("...");
}
