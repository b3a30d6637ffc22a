#include "feedback/PendingResultFeedbackItem.h"

#include "services/JsonMembers.h"

#include "core/StoredValues.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of the stored dates.
constexpr double referenceEpochOffset = 978'307'200.0;

double storedDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - referenceEpochOffset;
}

QDateTime dateFrom(double seconds, const QString &key)
{
    const std::optional<QDateTime> date = StoredValues::dateFromSeconds(
        seconds, QDateTime::fromSecsSinceEpoch(qint64(referenceEpochOffset), Qt::UTC));
    if (!date)
        throw OrvJSONCodingError::dataCorrupted(key + QStringLiteral(" is not a date"));
    return *date;
}

QUuid requiredUuid(const QJsonObject &object, const QString &key)
{
    const QString text = JsonMembers::requiredText(object, key);
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        throw OrvJSONCodingError::dataCorrupted(key + QStringLiteral(" is not a UUID: ") + text);
    return id;
}

std::optional<QDateTime> optionalDate(const QJsonObject &object, const QString &key)
{
    const std::optional<double> seconds = JsonMembers::optionalNumber(object, key);
    return seconds ? std::optional(dateFrom(*seconds, key)) : std::nullopt;
}

std::optional<QList<FeedbackLogEntry>> optionalLogs(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("logs"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("logs is not an array"));
    QList<FeedbackLogEntry> logs;
    for (const QJsonValue &entry : value.toArray())
        logs.append(FeedbackLogEntry::fromJson(entry));
    return logs;
}

void insertIfPresent(QJsonObject &json, const QString &key, const std::optional<QString> &value)
{
    if (value)
        json.insert(key, *value);
}

} // namespace

QString PendingResultFeedbackItem::uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject PendingResultFeedbackItem::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), uuidText(id)},
                     {QStringLiteral("historyID"), uuidText(historyID)},
                     {QStringLiteral("transcriptText"), transcriptText},
                     {QStringLiteral("feedbackText"), feedbackText},
                     {QStringLiteral("historyTimestamp"), storedDate(historyTimestamp)},
                     {QStringLiteral("createdAt"), storedDate(createdAt)},
                     {QStringLiteral("retryCount"), retryCount}};
    insertIfPresent(json, QStringLiteral("userID"), userID);
    insertIfPresent(json, QStringLiteral("sessionID"), sessionID);
    insertIfPresent(json, QStringLiteral("requestID"), requestID);
    insertIfPresent(json, QStringLiteral("idealResultText"), idealResultText);
    insertIfPresent(json, QStringLiteral("appName"), appName);
    insertIfPresent(json, QStringLiteral("logsText"), logsText);
    insertIfPresent(json, QStringLiteral("lastError"), lastError);
    if (logs) {
        QJsonArray entries;
        for (const FeedbackLogEntry &entry : *logs)
            entries.append(entry.toJson());
        json.insert(QStringLiteral("logs"), entries);
    }
    if (capturedExtra) {
        QJsonObject extra;
        for (auto it = capturedExtra->cbegin(); it != capturedExtra->cend(); ++it)
            extra.insert(it.key(), it.value());
        json.insert(QStringLiteral("capturedExtra"), extra);
    }
    if (lastAttemptAt)
        json.insert(QStringLiteral("lastAttemptAt"), storedDate(*lastAttemptAt));
    return json;
}

PendingResultFeedbackItem PendingResultFeedbackItem::fromJson(const QJsonValue &json)
{
    using namespace JsonMembers;
    const QJsonObject o = object(json, QStringLiteral("A pending result feedback item"));
    return {requiredUuid(o, QStringLiteral("id")),
            requiredUuid(o, QStringLiteral("historyID")),
            optionalText(o, QStringLiteral("userID")),
            optionalText(o, QStringLiteral("sessionID")),
            optionalText(o, QStringLiteral("requestID")),
            requiredText(o, QStringLiteral("transcriptText")),
            requiredText(o, QStringLiteral("feedbackText")),
            optionalText(o, QStringLiteral("idealResultText")),
            optionalText(o, QStringLiteral("appName")),
            dateFrom(requiredNumber(o, QStringLiteral("historyTimestamp")), QStringLiteral("historyTimestamp")),
            dateFrom(requiredNumber(o, QStringLiteral("createdAt")), QStringLiteral("createdAt")),
            optionalLogs(o),
            optionalText(o, QStringLiteral("logsText")),
            optionalTextMap(o, QStringLiteral("capturedExtra")),
            optionalDate(o, QStringLiteral("lastAttemptAt")),
            requiredInteger(o, QStringLiteral("retryCount")),
            optionalText(o, QStringLiteral("lastError"))};
}
