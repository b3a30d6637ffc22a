#include "services/TranscribeHistoryItem.h"

#include "services/AppJSONDecoderStrategy.h"
#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonObject>

namespace {

using JsonMembers::optionalText;
using File = TranscribeHistoryItem::Metadata::File;
using Meeting = TranscribeHistoryItem::Metadata::Meeting;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

std::optional<QString> text(const QJsonObject &object, const char *name)
{
    return optionalText(object, key(name));
}

bool flag(const QJsonObject &object, const char *name)
{
    return JsonMembers::requiredBool(object, key(name));
}

std::optional<double> seconds(const QJsonObject &object, const char *name)
{
    return JsonMembers::optionalNumber(object, key(name));
}

// The first spelling when it holds a value, else the second.
std::optional<QString> eitherText(const QJsonObject &object, const char *first, const char *second)
{
    if (std::optional<QString> value = text(object, first))
        return value;
    return text(object, second);
}

std::optional<quint64> unsignedInteger(const QJsonObject &object, const char *name)
{
    const std::optional<qint64> value = JsonMembers::optionalInteger(object, key(name));
    if (value && *value < 0)
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an unsigned integer").arg(key(name)));
    return value ? std::optional<quint64>(quint64(*value)) : std::nullopt;
}

std::optional<quint64> eitherUnsignedInteger(const QJsonObject &object, const char *first, const char *second)
{
    if (const std::optional<quint64> value = unsignedInteger(object, first))
        return value;
    return unsignedInteger(object, second);
}

// An internet date-time with or without fractional seconds; nothing for any other text.
std::optional<QDateTime> parseDate(const QString &text)
{
    return parseInternetDateTime(text, true);
}

QDateTime requiredDate(const QJsonObject &object, const char *name)
{
    const QString value = JsonMembers::requiredText(object, key(name));
    if (const std::optional<QDateTime> moment = parseDate(value))
        return *moment;
    throw OrvJSONCodingError::dataCorrupted(QStringLiteral("Invalid date format: ") + value);
}

std::optional<QDateTime> optionalDate(const QJsonObject &object, const char *name)
{
    const std::optional<QString> value = text(object, name);
    return value ? parseDate(*value) : std::nullopt;
}

// "artifactPaths" is required; each of its paths may be absent.
TranscribeHistoryItem::ArtifactPaths artifactPaths(const QJsonObject &object)
{
    if (!JsonMembers::optionalObject(object, key("artifactPaths")))
        throw OrvJSONCodingError::keyNotFound(key("artifactPaths"));
    const QJsonObject paths = object.value(key("artifactPaths")).toObject();
    return {text(paths, "transcript"), text(paths, "audio"), text(paths, "summary"), text(paths, "notes")};
}

File readFile(const QJsonObject &object)
{
    File file;
    file.fileName = text(object, "fileName");
    file.durationSeconds = seconds(object, "durationSeconds");
    file.summaryAvailable = flag(object, "summaryAvailable");
    file.notesAvailable = flag(object, "notesAvailable");
    file.isInline = flag(object, "isInline");
    file.transcriptPreview = text(object, "transcriptPreview");
    file.originalTranscript = text(object, "originalTranscript");
    file.polishedTranscript = text(object, "polishedTranscript");
    file.polishStatus = text(object, "polishStatus");
    file.polishError = text(object, "polishError");
    file.actionType = text(object, "actionType");
    file.personaMask = text(object, "personaMask");
    file.artifactPaths = artifactPaths(object);
    return file;
}

Meeting readMeeting(const QJsonObject &object)
{
    Meeting meeting;
    meeting.durationSeconds = seconds(object, "durationSeconds");
    meeting.summaryAvailable = flag(object, "summaryAvailable");
    meeting.notesAvailable = flag(object, "notesAvailable");
    meeting.finalTextPreview = text(object, "finalTextPreview");
    meeting.artifactPaths = artifactPaths(object);
    return meeting;
}

TranscribeHistoryItem::Metadata readMetadata(const QJsonObject &record)
{
    TranscribeHistoryItem::Metadata metadata;
    const std::optional<QJsonObject> object = JsonMembers::optionalObject(record, key("metadata"));
    if (!object)
        return metadata;
    if (const std::optional<QJsonObject> file = JsonMembers::optionalObject(*object, key("file")))
        metadata.file = readFile(*file);
    if (const std::optional<QJsonObject> meeting = JsonMembers::optionalObject(*object, key("meeting")))
        metadata.meeting = readMeeting(*meeting);
    return metadata;
}

} // namespace

TranscribeHistoryItem TranscribeHistoryItem::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("A history record"));
    TranscribeHistoryItem item;
    item.id = JsonMembers::requiredText(object, key("id"));
    item.type = JsonMembers::requiredText(object, key("type"));
    item.status = JsonMembers::requiredText(object, key("status"));
    item.title = JsonMembers::requiredText(object, key("title"));
    item.sessionID = eitherText(object, "sessionID", "sessionId");
    item.deviceID = eitherText(object, "deviceID", "deviceId");
    item.userID = eitherUnsignedInteger(object, "userID", "userId");
    item.requestID = eitherText(object, "requestID", "requestId");
    item.createdAt = requiredDate(object, "createdAt");
    item.updatedAt = requiredDate(object, "updatedAt");
    item.completedAt = optionalDate(object, "completedAt");
    item.transcriptText = text(object, "transcriptText");
    item.polishedText = text(object, "polishedText");
    item.polishStatus = text(object, "polishStatus");
    item.polishError = text(object, "polishError");
    item.metadata = readMetadata(object);
    return item;
}
