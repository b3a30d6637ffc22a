#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

struct ASRStreamingContextPayload;

// The client's side of the recognition stream's protocol: the endpoint and every message the
// client sends, each one JSON object {"type", "data"} in one text frame. Audio travels as base64
// inside such frames; no binary frame is ever sent.
namespace ASRStreamingMessages {

// The socket endpoint on a base URL: https becomes wss and http becomes ws (other schemes stay),
// the path becomes "/agent-asr/ws-std"; host, port, user and query stay. Nothing for a missing
// or unusable base.
std::optional<QUrl> streamingURL(const std::optional<QString> &baseURL);

// Milliseconds since 1970 UTC, now: the time stamp of every message that carries one.
qint64 nowMilliseconds();

// The compact text of one message.
QString frame(const QString &type, const QJsonValue &data);

// The opening "config": format, ids, mode and sequence 1; "onboarding_type" only when it is
// present, not empty and not "none". It carries no context.
QJsonObject openingConfig(int sampleRate, const QString &deviceID, const QString &sessionID,
                          const std::optional<QString> &onboardingType, qint64 sentAtMs);
// A context "config": the sequence, the time stamp and the fields not yet sent.
QJsonObject contextConfig(qint64 configSequence, qint64 sentAtMs, const ASRStreamingContextPayload &delta);
// The caller's instruction document, which must be a JSON object or array; anything else throws
// OrvJSONCodingError, so that a broken instruction is never sent as something else.
QJsonValue instruction(const QByteArray &payload);
QJsonObject audioFrame(const QByteArray &pcm);
QJsonObject finalAck(const QString &sessionID, qint64 receivedAtMs);

inline const QString configType = QStringLiteral("config");
inline const QString instructionType = QStringLiteral("instruction");
inline const QString audioFrameType = QStringLiteral("audio_frame");
inline const QString endType = QStringLiteral("end");
inline const QString finalAckType = QStringLiteral("final_ack");

} // namespace ASRStreamingMessages
