// How the streaming session reads the server's messages. Log lines show sizes, ids and
// fingerprints of what arrived, never the dictated text.
#include "speech/ASRStreamingPreviewSession.h"

#include "speech/GraphemeCount.h"
#include "speech/LooseNumbers.h"

#include "services/JsonMembers.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

using JsonMembers::lenientText;

std::optional<QJsonObject> object(const QJsonObject &from, const QString &key)
{
    const QJsonValue value = from.value(key);
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

QString orDash(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("-");
}

QString fingerprint(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12));
}

// What a log line shows of a payload: its keys, its size and a fingerprint that tells two
// payloads apart without showing what they say.
QString describe(const QJsonObject &payload)
{
    const QByteArray json = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    return QStringLiteral("{keys=%1 bytes=%2 fp=%3}")
        .arg(payload.keys().join(QLatin1Char(',')))
        .arg(json.size())
        .arg(fingerprint(json));
}

// The same for the message text as received.
QString describeRaw(const QString &raw)
{
    const QByteArray bytes = raw.toUtf8();
    return QStringLiteral("bytes=%1 fp=%2").arg(bytes.size()).arg(fingerprint(bytes));
}

QString jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// The codes of "error" messages: "code", then "error_code"; a string as it is, a number in
// decimal (a fraction truncated; a number beyond 64 bits counts as missing).
std::optional<QString> errorCodeText(const QJsonObject &payload)
{
    for (const auto *key : {"code", "error_code"}) {
        const QJsonValue value = payload.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
        if (value.isDouble()) {
            if (const auto number = LooseNumbers::intValue(value.toVariant()))
                return QString::number(*number);
        }
    }
    return std::nullopt;
}

// The code of a "final": only "error_code", a number (truncated) or a decimal text.
std::optional<qint64> finalErrorCode(const QJsonObject &payload)
{
    const QJsonValue value = payload.value(QStringLiteral("error_code"));
    if (!value.isDouble() && !value.isString())
        return std::nullopt;
    return LooseNumbers::intValue(value.toVariant());
}

QString resultSummary(const std::optional<QJsonObject> &result)
{
    if (!result)
        return QStringLiteral("-");
    return QStringLiteral("status=%1 text_len=%2 persona=%3")
        .arg(orDash(lenientText(*result, QStringLiteral("status"))))
        .arg(graphemeCount(lenientText(*result, QStringLiteral("text")).value_or(QString())))
        .arg(lenientText(*result, QStringLiteral("persona_mask")).value_or(QString()));
}

QString profilingPairs(const QJsonObject &profiling)
{
    QStringList pairs;
    for (auto it = profiling.begin(); it != profiling.end(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + jsonText(it.value()));
    std::sort(pairs.begin(), pairs.end());
    return pairs.join(QLatin1Char(' '));
}

} // namespace

void ASRStreamingPreviewSession::handleIncoming(const QString &messageText)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(messageText.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject message = document.object();
    const QJsonValue typeValue = message.value(QStringLiteral("type"));
    if (!typeValue.isString())
        return;
    const QString type = typeValue.toString().toLower();
    const QJsonValue data = message.value(QStringLiteral("data"));
    const QJsonObject payload = data.isObject() ? data.toObject() : message;
    m_logger.error(QStringLiteral("WS raw_json=") + describe(payload));

    const QString sessionID = lenientText(payload, QStringLiteral("session_id")).value_or(m_sessionID);
    if (type == QLatin1String("ready")) {
        m_logger.debug(QStringLiteral("上下文信息---- WS ready session=%1 raw=%2").arg(sessionID, describe(payload)));
    } else if (type == QLatin1String("config_ack")) {
        const QJsonValue sequence = payload.value(QStringLiteral("config_seq"));
        const auto acknowledged = sequence.isDouble() ? LooseNumbers::intValue(sequence.toVariant()) : std::nullopt;
        m_logger.debug(QStringLiteral("上下文信息---- WS config_ack session=%1 seq=%2 raw=%3")
                           .arg(sessionID)
                           .arg(acknowledged.value_or(m_configSequence))
                           .arg(describe(payload)));
    } else if (type == QLatin1String("partial")) {
        if (const auto partial = lenientText(payload, QStringLiteral("text")))
            m_onPartial(*partial);
    } else if (type == QLatin1String("error")) {
        handleError(message, payload, messageText);
    } else if (type == QLatin1String("final")) {
        handleFinal(payload, messageText);
    }
}

void ASRStreamingPreviewSession::handleError(const QJsonObject &message, const QJsonObject &payload, const QString &raw)
{
    const QString sessionID = lenientText(payload, QStringLiteral("session_id")).value_or(m_sessionID);
    std::optional<QString> errorMessage;
    for (const auto *key : {"msg", "error", "error_message", "message", "detail"}) {
        if ((errorMessage = lenientText(payload, QLatin1String(key))))
            break;
    }
    std::optional<QString> traceID;
    for (const QJsonObject *source : {&payload, &message}) {
        for (const auto *key : {"trace_id", "trace"}) {
            if (!traceID)
                traceID = lenientText(*source, QLatin1String(key));
        }
    }
    const std::optional<QString> code = errorCodeText(payload);
    m_logger.error(QStringLiteral("WS server error raw_text=") + describeRaw(raw));
    m_logger.error(QStringLiteral("WS server error session=%1 code=%2 msg=%3 detail=%4 trace_id=%5 raw=%6")
                       .arg(sessionID, orDash(code), orDash(errorMessage), orDash(lenientText(payload, QStringLiteral("detail"))),
                            orDash(traceID), describe(payload)));
    // An error about another dictation's stream must not end this one.
    if (sessionID != m_sessionID) {
        m_logger.error(QStringLiteral("WS server error ignored: it names another session (own=%1)").arg(m_sessionID));
        return;
    }
    m_isActive = false;
    QTimer::singleShot(0, this, [this] { cancel(QStringLiteral("server_error_message")); });
    m_onServerError(ASRStreamingServerError{sessionID, code, errorMessage});
}

void ASRStreamingPreviewSession::handleFinal(const QJsonObject &payload, const QString &raw)
{
    const QString transcript = lenientText(payload, QStringLiteral("text"))
                                   .value_or(lenientText(payload, QStringLiteral("final")).value_or(QString()));
    const QString sessionID = lenientText(payload, QStringLiteral("session_id")).value_or(m_sessionID);
    const QString trimmed = transcript.trimmed();
    const bool placeholder = trimmed.isEmpty() || trimmed == QLatin1String("#");
    if (placeholder) {
        m_logger.error(QStringLiteral("WS final suspicious session=%1 transcript=%2 raw_text=%3")
                           .arg(sessionID, trimmed.isEmpty() ? QStringLiteral("<empty>") : trimmed, describeRaw(raw)));
    }
    // Every final is acknowledged, whatever becomes of it; the acknowledgement goes out after
    // this handling, once the owner has seen the result.
    scheduleFinalAck();
    if (sessionID != m_sessionID) {
        m_logger.debug(
            QStringLiteral("WS final ignored: it names another session session=%1 own=%2").arg(sessionID, m_sessionID));
        return;
    }
    // A repeated final must not deliver the dictation a second time.
    if (m_hasReceivedFinal) {
        m_logger.debug(QStringLiteral("WS final ignored: a final was already received session=") + sessionID);
        return;
    }
    if (placeholder && reportFinalError(payload, sessionID))
        return;
    // An empty text, or the server's "#" placeholder, is no transcript.
    if (transcript.isEmpty() || trimmed == QLatin1String("#"))
        return;
    deliverFinal(payload, sessionID, transcript);
}

bool ASRStreamingPreviewSession::reportFinalError(const QJsonObject &payload, const QString &sessionID)
{
    const std::optional<qint64> code = finalErrorCode(payload);
    std::optional<QString> errorMessage = lenientText(payload, QStringLiteral("error_message"));
    if (errorMessage)
        errorMessage = errorMessage->trimmed();
    if (!code && (!errorMessage || errorMessage->isEmpty()))
        return false;
    const std::optional<QString> codeText = code ? std::optional(QString::number(*code)) : std::nullopt;
    m_logger.error(QStringLiteral("WS final carries error_code=%1 error_message=%2").arg(orDash(codeText), orDash(errorMessage)));
    m_hasReceivedFinal = true;
    m_onServerError(ASRStreamingServerError{sessionID, codeText, errorMessage});
    return true;
}

void ASRStreamingPreviewSession::deliverFinal(const QJsonObject &payload, const QString &sessionID, const QString &transcript)
{
    ASRStreamingFinalMessage final{sessionID,
                                   transcript,
                                   lenientText(payload, QStringLiteral("audio_url")),
                                   object(payload, QStringLiteral("polish")),
                                   object(payload, QStringLiteral("task")),
                                   object(payload, QStringLiteral("profiling")),
                                   payload};
    m_logger.debug(QStringLiteral("WS final received session=%1 text_len=%2 polish=%3 task=%4 profiling_keys=%5 raw=%6")
                       .arg(sessionID)
                       .arg(graphemeCount(transcript))
                       .arg(resultSummary(final.polish), resultSummary(final.task),
                            final.profiling ? final.profiling->keys().join(QLatin1Char(',')) : QStringLiteral("-"),
                            describe(payload)));
    if (final.profiling)
        m_logger.info(QStringLiteral("WS final profiling session=%1 %2").arg(sessionID, profilingPairs(*final.profiling)));
    // Set before the owner sees the final: the owner may release the session from its callback.
    m_hasReceivedFinal = true;
    m_onFinal(final);
}
