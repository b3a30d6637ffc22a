#pragma once

#include "usage/UsageHistoryEntry.h"
#include "usage/UsageMetrics.h"
#include "usage/UsageOfflinePendingEntry.h"
#include "usage/UsageStoreWriter.h"

#include "core/RodaLogger.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UserDefaults;

// The usage record of this installation: the usage totals, the local history of dictations and
// failures (newest first, never capped), and the offline-pending list, which nothing changes. All
// three live in memory and go to the user defaults as JSON on persist(); they are read back at
// construction. persist() only takes a snapshot: the encoding and the write happen on a thread of
// their own, so that the caller's time does not grow with the history, and the store waits for
// them when it goes.
//
// A stored history entry that cannot be read is kept aside as it was stored and written back after
// the readable ones, so one damaged entry neither empties the history nor is lost at the next
// write; emptying the store (resetAll) drops those too. A metrics member that cannot be read
// (a date out of range included) starts afresh on its own. A stored value that is no list or
// record as expected, or metrics with an unreadable member, are kept under the key's backup
// (StoredValues) before anything is written. All are logged.
//
// Each change of the totals or the history is announced after it took effect, with the new value,
// and only when the value changed. Main thread; the static helpers are pure and thread-safe.
class UsageStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UsageMetrics metrics READ metrics NOTIFY metricsChanged)
    Q_PROPERTY(QList<UsageHistoryEntry> history READ history NOTIFY historyChanged)
    Q_PROPERTY(QList<UsageOfflinePendingEntry> offlinePending READ offlinePending CONSTANT)

public:
    using HistoryEntry = UsageHistoryEntry;
    using Metrics = UsageMetrics;
    using OfflinePendingEntry = UsageOfflinePendingEntry;
    using Clock = std::function<QDateTime()>;

    static inline const QString metricsKey = QStringLiteral("roda_usage_metrics_v1");
    static inline const QString historyKey = QStringLiteral("roda_usage_history_v1");
    static inline const QString offlinePendingKey = QStringLiteral("roda_usage_offline_pending_v1");

    // `defaults` must outlive the store. `clock` gives "now" (the system clock when empty).
    UsageStore(UserDefaults &defaults, QString deviceID, Clock clock = {}, QObject *parent = nullptr);

    const Metrics &metrics() const { return m_metrics; }
    const QList<HistoryEntry> &history() const { return m_history; }
    const QList<OfflinePendingEntry> &offlinePending() const { return m_offlinePending; }
    const QString &deviceID() const { return m_deviceID; }

    // Sets the totals in memory; persist() stores them.
    void setMetrics(const Metrics &metrics);
    // Puts the entry at the front of the history, in memory only.
    void appendHistory(const HistoryEntry &entry);
    // Writes the totals, the history and the offline-pending list, each on its own, in the
    // background.
    void persist();
    // Returns once everything persisted so far is in the user defaults.
    void waitForWrites() { m_writer.flush(); }
    // Removes the first entry with this id and persists; an unknown id changes and writes nothing.
    void removeHistoryEntry(const QUuid &id);
    // Sets the history to exactly `entries`; persists only when asked.
    void replaceHistory(const QList<HistoryEntry> &entries, bool persist);
    // Empties the history, starts fresh totals and persists; the offline-pending list stays.
    void resetAll();

    // Each adds one failure entry of its kind (title from the kind's text, the trimmed message as
    // summary and full text) and persists; the totals are not touched.
    //
    // A voice-agent failure is a spoken command on the selected text that was not carried out,
    // the dictation's one entry. Given what was said, it keeps it, as its full text and after the
    // message in its summary, so that the words are neither lost nor out of sight; given the
    // dictation's session, it names it, so that the service's record of the same dictation takes
    // its place when the service's history is merged, as it does for a delivered dictation. A
    // later failure of the same request's command takes the place of the earlier one's entry.
    void recordVoiceAgentFailure(const QString &message, const std::optional<QString> &appName,
                                 const std::optional<QString> &requestID, const QString &spokenText = QString(),
                                 const QString &sessionID = QString());
    void recordInjectionFailure(const QString &message, const std::optional<QString> &appName,
                                const std::optional<QString> &requestID);
    void recordPolishingFailure(const QString &message, const std::optional<QString> &appName,
                                const std::optional<QString> &requestID);

    // The one word-counting rule: words split at white space and punctuation (symbols such as "+"
    // and emoji are no separators); in a text with any CJK character every character that is not a
    // separator counts as a word.
    static qint64 wordCount(const QString &text);
    // The trimmed text cut to 800 characters for lists; the localised "empty" text for a blank one.
    static QString summary(const QString &text);
    // {"mode": "polished" or "raw"}, with "sessionId" when the session id is present and not empty.
    static QMap<QString, QString> makeContextExtra(bool polished, const std::optional<QString> &sessionID);

Q_SIGNALS:
    void metricsChanged(const UsageMetrics &metrics);
    void historyChanged(const QList<UsageHistoryEntry> &history);

private:
    QDateTime now() const { return m_clock(); }
    void load();
    void setHistory(QList<HistoryEntry> history);
    void recordFailure(HistoryEntry::Kind kind, const QString &titleKey, const QString &type, const QString &message,
                       const std::optional<QString> &appName, const std::optional<QString> &requestID);
    HistoryEntry failureEntry(HistoryEntry::Kind kind, const QString &titleKey, const QString &type, const QString &message,
                              const std::optional<QString> &appName, const std::optional<QString> &requestID) const;

    UserDefaults &m_defaults;
    const QString m_deviceID;
    const Clock m_clock;
    const RodaLogger m_logger;
    Metrics m_metrics;
    QList<HistoryEntry> m_history;
    QList<OfflinePendingEntry> m_offlinePending;
    // Stored entries that could not be read, as they were stored.
    QJsonArray m_unreadableHistory;
    QJsonArray m_unreadableOfflinePending;
    UsageStoreWriter m_writer;
};
