#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

namespace {

const QString batchPath = QStringLiteral("/agent-asr/proxy/asr-hub/batch");

bool isText(const QJsonObject &body, const QString &key, bool allowEmpty = false)
{
    const QJsonValue value = body.value(key);
    return value.isString() && (allowEmpty || !value.toString().isEmpty());
}

// The body's fault, when it is not the batch request the client sends: the five required keys
// with their types, an optional "language" text and an optional "action" object.
std::optional<QString> bodyFault(const QJsonObject &body)
{
    for (const QString &key : {QStringLiteral("session_id"), QStringLiteral("device_id"), QStringLiteral("audio_object_path"),
                               QStringLiteral("model")}) {
        if (!isText(body, key))
            return key + QStringLiteral(" must be a non-empty text");
    }
    const QJsonValue duration = body.value(QStringLiteral("duration_seconds"));
    if (!duration.isDouble() || duration.toDouble() < 0)
        return QStringLiteral("duration_seconds must be a number of seconds");
    if (body.contains(QStringLiteral("language")) && !isText(body, QStringLiteral("language"), true))
        return QStringLiteral("language must be a text");
    if (body.contains(QStringLiteral("action")) && !body.value(QStringLiteral("action")).isObject())
        return QStringLiteral("action must be an object");
    return std::nullopt;
}

QJsonObject transcriptData(const BatchRecognitionAnswer &answer)
{
    QJsonObject data{{QStringLiteral("transcript_text"), answer.transcriptText}};
    if (answer.normalizedText)
        data.insert(QStringLiteral("normalized_text"), *answer.normalizedText);
    if (answer.polish)
        data.insert(QStringLiteral("polish"), *answer.polish);
    if (answer.task)
        data.insert(QStringLiteral("task"), *answer.task);
    return data;
}

// A recognition the route answered becomes the newest record of the user's history.
void recordRecognition(HistoryBook &history, const DevRequest &request, const QString &userID,
                       const BatchRecognitionAnswer &answer)
{
    const QJsonObject body = request.jsonBody();
    DevHistoryRecord record;
    record.sessionID = body.value(QStringLiteral("session_id")).toString();
    record.deviceID = body.value(QStringLiteral("device_id")).toString();
    record.requestID = QString::fromLatin1(request.header("X-Request-ID"));
    record.transcriptText = answer.transcriptText;
    if (answer.polish) {
        if (const QString text = answer.polish->value(QStringLiteral("text")).toString(); !text.isEmpty())
            record.polishedText = text;
        record.polishStatus = answer.polish->value(QStringLiteral("status")).toString();
    }
    record.durationSeconds = body.value(QStringLiteral("duration_seconds")).toDouble();
    record.isInline = false;
    record.audioPath = body.value(QStringLiteral("audio_object_path")).toString();
    history.add(userID, record);
}

DevResponse recognize(DevService &service, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> fault = bodyFault(body))
        return DevResponse::businessError(400, *fault);
    const auto object = service.state().object(body.value(QStringLiteral("audio_object_path")).toString());
    if (!object)
        return DevResponse::businessError(404, QStringLiteral("no object stored at audio_object_path"));
    if (object->contentType != "audio/wav" || !object->data.startsWith("RIFF"))
        return DevResponse::businessError(400, QStringLiteral("the stored object is not a WAV file"));

    const BatchRecognitionAnswer answer = BatchRecognitionScript::of(service).takeNext(object->data.size());
    if (answer.businessCode)
        return std::move(DevResponse::businessError(*answer.businessCode, answer.businessMessage).withDelay(answer.delay));
    recordRecognition(service.state().history(), request, userID, answer);
    return std::move(DevResponse::envelope(transcriptData(answer)).withDelay(answer.delay));
}

} // namespace

// Batch recognition of a clip uploaded through a presigned URL: signed in, with the batch request
// body naming a stored WAV object; answers what BatchRecognitionScript holds next. A transcript
// it answers joins the user's history.
void addBatchRecognitionRoutes(DevService &service)
{
    new BatchRecognitionScript(service);
    service.addRoute("POST", batchPath,
                     guarded(service, Access::SignedIn, [&service](const DevRequest &request, const QString &userID) {
                         return recognize(service, request, userID);
                     }));
}

} // namespace devservice
