#include "speech/ASRStreamingMessages.h"

#include "orv/OrvJSONCodingError.h"
#include "services/WebSocketScheme.h"
#include "speech/ASRStreamingContextPayload.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace ASRStreamingMessages {

std::optional<QUrl> streamingURL(const std::optional<QString> &baseURL)
{
    return webSocketEndpoint(baseURL, QStringLiteral("/agent-asr/ws-std"));
}

qint64 nowMilliseconds()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString frame(const QString &type, const QJsonValue &data)
{
    const QJsonObject message{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QJsonObject openingConfig(int sampleRate, const QString &deviceID, const QString &sessionID,
                          const std::optional<QString> &onboardingType, qint64 sentAtMs)
{
    QJsonObject data{
        {QStringLiteral("sample_rate"), sampleRate},
        {QStringLiteral("format"), QStringLiteral("pcm_s16le")},
        {QStringLiteral("device_id"), deviceID},
        {QStringLiteral("session_id"), sessionID},
        {QStringLiteral("mode"), QStringLiteral("dictation")},
        {QStringLiteral("config_seq"), 1},
        {QStringLiteral("sent_at_ms"), sentAtMs},
    };
    if (onboardingType && !onboardingType->isEmpty() && *onboardingType != QLatin1String("none"))
        data.insert(QStringLiteral("onboarding_type"), *onboardingType);
    return data;
}

QJsonObject contextConfig(qint64 configSequence, qint64 sentAtMs, const ASRStreamingContextPayload &delta)
{
    return {
        {QStringLiteral("config_seq"), configSequence},
        {QStringLiteral("sent_at_ms"), sentAtMs},
        {QStringLiteral("context"), delta.toJson()},
    };
}

QJsonValue instruction(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError)
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("instruction is not JSON: ") + error.errorString());
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    throw OrvJSONCodingError::typeMismatch(QStringLiteral("instruction is neither an object nor an array"));
}

QJsonObject audioFrame(const QByteArray &pcm)
{
    return {{QStringLiteral("data"), QString::fromLatin1(pcm.toBase64())}};
}

QJsonObject finalAck(const QString &sessionID, qint64 receivedAtMs)
{
    return {{QStringLiteral("session_id"), sessionID}, {QStringLiteral("received_at"), receivedAtMs}};
}

} // namespace ASRStreamingMessages
