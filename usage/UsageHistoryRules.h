#pragma once

#include "usage/UsageHistoryEntry.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The rules that decide which entries the dashboard's history list holds and in which order, and
// the small classification and text rules of its rows. Stateless; the functions that give
// localised texts read the application language and belong on the main thread, the others run
// anywhere.
namespace UsageHistoryRules {

// The dictation session of an entry: the first non-empty of the extras "sessionId", "sessionID"
// and "session_id", as stored.
std::optional<QString> remoteSessionID(const UsageHistoryEntry &entry);

// Later timestamps first; entries with equal timestamps keep their order.
void sortHistoryNewestFirst(QList<UsageHistoryEntry> &entries);

// One page of server entries (page order) merged into the current history: a server entry
// replaces the local entries of its session, the earlier copies of itself, and local entries
// without a session that carry the request id of a server entry without a session; within the
// page the first entry of a session wins. The result is newest first and de-duplicated by session.
QList<UsageHistoryEntry> mergeHistory(const QList<UsageHistoryEntry> &remote, const QList<UsageHistoryEntry> &local);

// One entry per session: the better polished one, then the completed one, then the later one.
QList<UsageHistoryEntry> deduplicateBySession(const QList<UsageHistoryEntry> &entries);

// Whether a polishing status, in any case, is one of "failed", "error", "errored", "canceled" and
// "cancelled".
bool isPolishFailureStatus(const QString &status);

// 0 polishing failed, 1 raw or undecided, 2 polished.
int polishRank(const UsageHistoryEntry &entry);

// The entry's content was withheld by the service's risk control.
bool isRiskBlocked(const UsageHistoryEntry &entry);
bool isSuccessful(const UsageHistoryEntry &entry, bool isAnomaly);

// The display text of a status extra: localised for "pending", "processing", "completed" and
// "failed" (in any case), else the status as given.
QString statusText(const QString &status);

// The text trimmed, without trailing ellipses, its white space runs made single spaces.
QString normalizedSnippet(const QString &text);

// The count as a plain integer, or in units of ten thousand from 10,000 on.
QString wordCountText(qint64 count);
// Words per minute without decimals; "—" without words or duration.
QString averageWordsPerMinuteText(qint64 words, double durationSeconds);

// Whether the row shown is among the last `window` entries of the history, so the next page
// should load.
bool shouldPrefetchMore(const QUuid &currentItemID, const QList<UsageHistoryEntry> &history, qsizetype window = 5);

// The first non-blank of the full text, summary and title, trimmed.
std::optional<QString> feedbackTranscriptText(const UsageHistoryEntry &entry);

} // namespace UsageHistoryRules
