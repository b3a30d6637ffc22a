#include "usage/UsageHistoryRules.h"

#include "core/Localization.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace UsageHistoryRules {

namespace {

QString lowered(const UsageHistoryEntry &entry, const QString &key)
{
    return entry.extraValue(key).toLower();
}

bool isRemoteEntry(const UsageHistoryEntry &entry)
{
    return entry.extraValue(QStringLiteral("remoteHistory")) == QLatin1String("true");
}

std::optional<QString> nonEmptyRequestID(const UsageHistoryEntry &entry)
{
    if (entry.context.requestID && !entry.context.requestID->isEmpty())
        return entry.context.requestID;
    return std::nullopt;
}

// A status extra of "completed"; without one, the success kinds count as completed.
bool isCompleted(const UsageHistoryEntry &entry)
{
    const QString status = lowered(entry, QStringLiteral("status"));
    if (status.isEmpty())
        return !isFailureKind(entry.kind);
    return status == QLatin1String("completed");
}

// Whether the newcomer `n` takes the place of the kept entry `k` of the same session.
bool replacesKept(const UsageHistoryEntry &n, const UsageHistoryEntry &k)
{
    const int rankN = polishRank(n);
    const int rankK = polishRank(k);
    if (rankN != rankK)
        return rankN > rankK;
    const bool completedN = isCompleted(n);
    const bool completedK = isCompleted(k);
    if (completedN != completedK)
        return completedN;
    return n.timestamp > k.timestamp;
}

struct SeenIDs
{
    QSet<QString> remoteIDs;
    QSet<QString> sessionIDs;
    QSet<QString> requestIDs;
};

bool keepRemote(const UsageHistoryEntry &entry, SeenIDs &seen)
{
    if (entry.hasExtra(QStringLiteral("remoteId"))) {
        const QString remoteID = entry.extraValue(QStringLiteral("remoteId"));
        if (seen.remoteIDs.contains(remoteID))
            return false;
        seen.remoteIDs.insert(remoteID);
    }
    if (const std::optional<QString> session = remoteSessionID(entry)) {
        if (seen.sessionIDs.contains(*session))
            return false;
        seen.sessionIDs.insert(*session);
        return true;
    }
    if (const std::optional<QString> request = nonEmptyRequestID(entry)) {
        if (seen.requestIDs.contains(*request))
            return false;
        seen.requestIDs.insert(*request);
    }
    return true;
}

bool keepLocal(const UsageHistoryEntry &entry, const SeenIDs &seen)
{
    if (isRemoteEntry(entry) && entry.hasExtra(QStringLiteral("remoteId"))
        && seen.remoteIDs.contains(entry.extraValue(QStringLiteral("remoteId"))))
        return false;
    if (const std::optional<QString> session = remoteSessionID(entry))
        return !seen.sessionIDs.contains(*session);
    const std::optional<QString> request = nonEmptyRequestID(entry);
    return !request || !seen.requestIDs.contains(*request);
}

} // namespace

std::optional<QString> remoteSessionID(const UsageHistoryEntry &entry)
{
    for (const char *key : {"sessionId", "sessionID", "session_id"}) {
        const QString value = entry.extraValue(QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

void sortHistoryNewestFirst(QList<UsageHistoryEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UsageHistoryEntry &a, const UsageHistoryEntry &b) { return a.timestamp > b.timestamp; });
}

QList<UsageHistoryEntry> mergeHistory(const QList<UsageHistoryEntry> &remote, const QList<UsageHistoryEntry> &local)
{
    SeenIDs seen;
    QList<UsageHistoryEntry> merged;
    for (const UsageHistoryEntry &entry : remote) {
        if (keepRemote(entry, seen))
            merged.append(entry);
    }
    for (const UsageHistoryEntry &entry : local) {
        if (keepLocal(entry, seen))
            merged.append(entry);
    }
    sortHistoryNewestFirst(merged);
    return deduplicateBySession(merged);
}

QList<UsageHistoryEntry> deduplicateBySession(const QList<UsageHistoryEntry> &entries)
{
    QList<UsageHistoryEntry> output;
    QHash<QString, qsizetype> positions;
    for (const UsageHistoryEntry &entry : entries) {
        const std::optional<QString> session = remoteSessionID(entry);
        if (!session) {
            output.append(entry);
            continue;
        }
        const auto found = positions.constFind(*session);
        if (found == positions.constEnd()) {
            positions.insert(*session, output.size());
            output.append(entry);
        } else if (replacesKept(entry, output.at(*found))) {
            output[*found] = entry;
        }
    }
    sortHistoryNewestFirst(output);
    return output;
}

bool isPolishFailureStatus(const QString &status)
{
    const QString lowered = status.toLower();
    for (const char *failure : {"failed", "error", "errored", "canceled", "cancelled"}) {
        if (lowered == QLatin1String(failure))
            return true;
    }
    return false;
}

int polishRank(const UsageHistoryEntry &entry)
{
    if (!entry.context.extra || entry.context.extra->isEmpty())
        return 1;
    if (entry.hasExtra(QStringLiteral("polishStatus"))) {
        const QString status = lowered(entry, QStringLiteral("polishStatus"));
        if (status == QLatin1String("completed"))
            return 2;
        if (isPolishFailureStatus(status))
            return 0;
    }
    if (entry.hasExtra(QStringLiteral("mode")) && lowered(entry, QStringLiteral("mode")) == QLatin1String("polished"))
        return 2;
    return 1;
}

bool isRiskBlocked(const UsageHistoryEntry &entry)
{
    if (!entry.context.extra)
        return false;
    const QString status = lowered(entry, QStringLiteral("status"));
    return lowered(entry, QStringLiteral("actionType")) == QLatin1String("blocked") || status == QLatin1String("blocked")
        || status == QLatin1String("risk_blocked") || lowered(entry, QStringLiteral("polishStatus")) == QLatin1String("blocked")
        || lowered(entry, QStringLiteral("polishError")).contains(QLatin1String("risk_blocked"))
        || lowered(entry, QStringLiteral("error")).contains(QLatin1String("risk_blocked"));
}

bool isSuccessful(const UsageHistoryEntry &entry, bool isAnomaly)
{
    if (isAnomaly || isFailureKind(entry.kind))
        return false;
    return lowered(entry, QStringLiteral("status")) != QLatin1String("failed")
        && lowered(entry, QStringLiteral("actionType")) != QLatin1String("blocked")
        && lowered(entry, QStringLiteral("polishStatus")) != QLatin1String("blocked")
        && !lowered(entry, QStringLiteral("polishError")).contains(QLatin1String("risk_blocked"));
}

QString statusText(const QString &status)
{
    const QString key = status.toLower();
    if (key == QLatin1String("pending"))
        return localizedString(QStringLiteral("usage_status_queued"));
    if (key == QLatin1String("processing"))
        return localizedString(QStringLiteral("usage_status_processing"));
    if (key == QLatin1String("completed"))
        return localizedString(QStringLiteral("usage_status_completed"));
    if (key == QLatin1String("failed"))
        return localizedString(QStringLiteral("usage_status_failed"));
    return status;
}

QString normalizedSnippet(const QString &text)
{
    QString snippet = text.trimmed();
    while (snippet.endsWith(QChar(0x2026)))
        snippet = snippet.chopped(1).trimmed();
    while (snippet.endsWith(QLatin1String("...")))
        snippet = snippet.chopped(3).trimmed();
    return snippet.simplified();
}

QString wordCountText(qint64 count)
{
    if (count >= 10'000)
        return localizedFormat(QStringLiteral("usage_words_ten_thousand_format"), {double(count) / 10'000.0});
    return QString::number(count);
}

QString averageWordsPerMinuteText(qint64 words, double durationSeconds)
{
    if (words < 1 || !(durationSeconds > 0))
        return QStringLiteral("\u2014");
    const double minutes = durationSeconds / 60.0;
    if (minutes > 0)
        return QString::asprintf("%.0f", double(words) / minutes);
    return QString::number(words);
}

bool shouldPrefetchMore(const QUuid &currentItemID, const QList<UsageHistoryEntry> &history, qsizetype window)
{
    if (history.isEmpty())
        return false;
    const qsizetype start = std::max<qsizetype>(0, history.size() - std::max<qsizetype>(window, 1));
    for (qsizetype i = history.size() - 1; i >= start; --i) {
        if (history.at(i).id == currentItemID)
            return true;
    }
    return false;
}

std::optional<QString> feedbackTranscriptText(const UsageHistoryEntry &entry)
{
    for (const QString &candidate : {entry.fullText.value_or(QString()), entry.summary, entry.title}) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

} // namespace UsageHistoryRules
