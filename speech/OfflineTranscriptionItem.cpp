#include "speech/OfflineTranscriptionItem.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC, in milliseconds since the Unix epoch.
constexpr qint64 referenceDateMSecs = 978307200000;

double toReferenceSeconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds, const QString &key)
{
    // Beyond a few thousand years the number is not a date this program wrote.
    constexpr double limit = 1e11;
    if (!std::isfinite(seconds) || std::abs(seconds) > limit)
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not a date").arg(key));
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + referenceDateMSecs, Qt::UTC);
}

std::optional<QDateTime> optionalDate(const QJsonObject &json, const QString &key)
{
    const std::optional<double> seconds = JsonMembers::optionalNumber(json, key);
    return seconds ? std::optional(fromReferenceSeconds(*seconds, key)) : std::nullopt;
}

QUuid requiredId(const QJsonObject &json)
{
    const QUuid id = QUuid::fromString(JsonMembers::requiredText(json, QStringLiteral("id")));
    if (id.isNull())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"id\" is not a UUID"));
    return id;
}

std::optional<QByteArray> optionalData(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = JsonMembers::optionalText(json, key);
    if (!text)
        return std::nullopt;
    QByteArray::FromBase64Result data = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not Base64").arg(key));
    return std::move(*data);
}

void putText(QJsonObject &json, const char *key, const std::optional<QString> &text)
{
    if (text)
        json.insert(QLatin1String(key), *text);
}

} // namespace

QString OfflineTranscriptionItem::idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject OfflineTranscriptionItem::toJson() const
{
    QJsonObject json{
        {QStringLiteral("id"), idText(id)},
        {QStringLiteral("sessionID"), sessionID},
        {QStringLiteral("createdAt"), toReferenceSeconds(createdAt)},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("sampleRate"), sampleRate},
        {QStringLiteral("channelCount"), channelCount},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("canRequestInlinePolish"), canRequestInlinePolish},
    };
    putText(json, "appName", appName);
    putText(json, "requestID", requestID);
    putText(json, "targetBundleID", targetBundleID);
    putText(json, "behavior", behavior);
    if (instructionActionData)
        json.insert(QStringLiteral("instructionActionData"), QString::fromLatin1(instructionActionData->toBase64()));
    putText(json, "lastError", lastError);
    if (lastAttemptAt)
        json.insert(QStringLiteral("lastAttemptAt"), toReferenceSeconds(*lastAttemptAt));
    putText(json, "userID", userID);
    if (historyEntry)
        json.insert(QStringLiteral("historyEntry"), *historyEntry);
    return json;
}

OfflineTranscriptionItem OfflineTranscriptionItem::fromJson(const QJsonObject &json)
{
    using namespace JsonMembers;
    OfflineTranscriptionItem item;
    item.id = requiredId(json);
    item.sessionID = requiredText(json, QStringLiteral("sessionID"));
    item.createdAt = fromReferenceSeconds(JsonMembers::requiredNumber(json, QStringLiteral("createdAt")),
                                          QStringLiteral("createdAt"));
    item.duration = JsonMembers::requiredNumber(json, QStringLiteral("duration"));
    item.sampleRate = JsonMembers::requiredInteger(json, QStringLiteral("sampleRate"));
    item.channelCount = JsonMembers::requiredInteger(json, QStringLiteral("channelCount"));
    item.appName = optionalText(json, QStringLiteral("appName"));
    item.requestID = optionalText(json, QStringLiteral("requestID"));
    item.fileName = requiredText(json, QStringLiteral("fileName"));
    item.targetBundleID = optionalText(json, QStringLiteral("targetBundleID"));
    item.behavior = optionalText(json, QStringLiteral("behavior"));
    item.canRequestInlinePolish = optionalBool(json, QStringLiteral("canRequestInlinePolish")).value_or(false);
    item.instructionActionData = optionalData(json, QStringLiteral("instructionActionData"));
    item.lastError = optionalText(json, QStringLiteral("lastError"));
    item.lastAttemptAt = optionalDate(json, QStringLiteral("lastAttemptAt"));
    item.userID = optionalText(json, QStringLiteral("userID"));
    item.historyEntry = optionalObject(json, QStringLiteral("historyEntry"));
    return item;
}
