#include "usage/UsageMetrics.h"

#include "usage/UsageStoredJson.h"

#include <algorithm>

using namespace UsageStoredJson;

namespace {

template<typename T>
void readInto(T &field, std::optional<T> value, const QString &key, QStringList *unreadable)
{
    if (value)
        field = *value;
    else if (unreadable)
        unreadable->append(key);
}

} // namespace

UsageMetrics UsageMetrics::fresh(const QDateTime &now)
{
    UsageMetrics metrics;
    metrics.lastUpdatedAt = now;
    return metrics;
}

UsageMetrics UsageMetrics::addingDictation(qint64 words, double seconds, const QDateTime &now) const
{
    const double duration = std::max(seconds, 0.0);
    const double typingSeconds = words >= 1 ? double(words) / 40.0 * 60.0 : 0.0;
    UsageMetrics next = *this;
    next.totalDictationSeconds += duration;
    next.totalDictationWords += words;
    next.totalDictationSessions += 1;
    next.estimatedTypingSecondsSaved += std::max(0.0, typingSeconds - duration);
    next.lastUpdatedAt = now;
    return next;
}

QJsonObject UsageMetrics::toJson() const
{
    return QJsonObject{
        {QStringLiteral("totalDictationSeconds"), totalDictationSeconds},
        {QStringLiteral("totalDictationWords"), totalDictationWords},
        {QStringLiteral("totalDictationSessions"), totalDictationSessions},
        {QStringLiteral("totalMeetingSeconds"), totalMeetingSeconds},
        {QStringLiteral("totalMeetingWords"), totalMeetingWords},
        {QStringLiteral("totalMeetingSessions"), totalMeetingSessions},
        {QStringLiteral("estimatedTypingSecondsSaved"), estimatedTypingSecondsSaved},
        {QStringLiteral("lastUpdatedAt"), dateValue(lastUpdatedAt)},
    };
}

UsageMetrics UsageMetrics::fromJson(const QJsonObject &object, const QDateTime &now, QStringList *unreadable)
{
    UsageMetrics metrics = fresh(now);
    const auto number = [&](double &field, const char *key) {
        readInto(field, requiredNumber(object, QLatin1String(key)), QLatin1String(key), unreadable);
    };
    const auto integer = [&](qint64 &field, const char *key) {
        readInto(field, requiredInteger(object, QLatin1String(key)), QLatin1String(key), unreadable);
    };
    number(metrics.totalDictationSeconds, "totalDictationSeconds");
    integer(metrics.totalDictationWords, "totalDictationWords");
    integer(metrics.totalDictationSessions, "totalDictationSessions");
    number(metrics.totalMeetingSeconds, "totalMeetingSeconds");
    integer(metrics.totalMeetingWords, "totalMeetingWords");
    integer(metrics.totalMeetingSessions, "totalMeetingSessions");
    number(metrics.estimatedTypingSecondsSaved, "estimatedTypingSecondsSaved");
    readInto(metrics.lastUpdatedAt, requiredDate(object, QStringLiteral("lastUpdatedAt")), QStringLiteral("lastUpdatedAt"),
             unreadable);
    return metrics;
}
