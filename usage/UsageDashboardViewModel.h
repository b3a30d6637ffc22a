#pragma once

#include "usage/FeedbackLogEntry.h"
#include "usage/ResultFeedbackContext.h"
#include "usage/UsageHistoryEntry.h"
#include "usage/UsageHistoryPresentation.h"
#include "usage/UsageHistoryRenderer.h"
#include "usage/UsageMetrics.h"
#include "usage/UsageStore.h"

#include "services/TranscribeHistoryService.h"

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class RetryPayloadRegistry;
class UsageStatsService;

// What the composition root (or a test) may add to the usage dashboard model.
struct UsageDashboardOptions
{
    // The retry centre's payloads; without it, deleting a record deletes no kept recording.
    std::shared_ptr<RetryPayloadRegistry> retryPayloads;
    std::function<QDateTime()> clock; // the system clock when empty
    // Merges one page into the history (UsageHistoryRules::mergeHistory) away from the main
    // thread; a thread of its own when empty.
    std::function<QCoro::Task<QList<UsageHistoryEntry>>(QList<UsageHistoryEntry> remote, QList<UsageHistoryEntry> local)>
        mergeRunner;
    // The most pages one count from the history reads, against a service whose cursor never ends.
    int maxAggregationPages = 500;
    // Whether someone is signed in. Signed out, the model asks the service for nothing: its
    // totals, history and counts are the user's and need the user's credentials. Always signed in
    // when empty.
    std::function<bool()> isSignedIn;
};

// The model behind the dashboard's statistics and its history list. It mirrors the local usage
// store (every change rebuilds the cards and the history rows), loads the service's history page
// by page and merges each page into the store's history in memory, deletes records on the service
// and locally, and keeps the service's usage totals for the cards, or counts them from the
// history when the service keeps none.
//
// Everything that belongs to one signed-in user carries a generation token, renewed by
// resetForUserChange(): a page, a merge, a usage total, a count from the history, a delete or a
// clear that finishes under another token is dropped whole (a delete sends no further chunk), so
// nothing of the previous user reaches the next one, nor does it touch the next one's history,
// kept recordings or loading state.
//
// Main thread. The store is owned by the composition root; the model checks that it and the model
// itself still exist after every wait.
class UsageDashboardViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString subheadline READ subheadline NOTIFY subheadlineChanged)
    Q_PROPERTY(qint64 collaborationCount READ collaborationCount NOTIFY collaborationCountChanged)
    Q_PROPERTY(QList<UsageDashboardViewModel::StatCard> overviewCards READ overviewCards NOTIFY overviewCardsChanged)
    Q_PROPERTY(QList<UsageDashboardViewModel::StatCard> meetingCards READ meetingCards NOTIFY meetingCardsChanged)
    Q_PROPERTY(QList<UsageHistoryPresentation> historyItems READ historyItems NOTIFY historyItemsChanged)
    Q_PROPERTY(QString deviceID READ deviceID CONSTANT)
    Q_PROPERTY(QString lastUpdated READ lastUpdated NOTIFY lastUpdatedChanged)
    Q_PROPERTY(QString estimatedTimeSaved READ estimatedTimeSaved NOTIFY estimatedTimeSavedChanged)
    Q_PROPERTY(double dictationDurationSeconds READ dictationDurationSeconds NOTIFY dictationDurationSecondsChanged)
    Q_PROPERTY(qint64 dictationWordsCount READ dictationWordsCount NOTIFY dictationWordsCountChanged)
    Q_PROPERTY(double dictationTimeSavedSeconds READ dictationTimeSavedSeconds NOTIFY dictationTimeSavedSecondsChanged)

public:
    struct StatCard
    {
        QUuid id; // new for every card built
        QString icon;
        QString title;
        QString value;
        std::optional<QString> description;

        friend bool operator==(const StatCard &, const StatCard &) = default;
    };

    struct RemoteUsageSummary
    {
        double totalDuration = 0;
        qint64 totalWords = 0;
        qint64 totalCharacters = 0;
        qint64 sessionCount = 0;
        std::optional<QDateTime> updatedAt;

        friend bool operator==(const RemoteUsageSummary &, const RemoteUsageSummary &) = default;
    };

    // What the feedback sheet sends with feedback on one result.
    using ResultFeedbackContext = ::ResultFeedbackContext;

    using HistoryPresentation = UsageHistoryPresentation;
    using Entry = UsageHistoryEntry;
    using Clock = std::function<QDateTime()>;
    using MergeRunner = decltype(UsageDashboardOptions::mergeRunner);

    using Options = UsageDashboardOptions;

    static constexpr int historyPageSize = 50;
    static constexpr int aggregationPageSize = 200;
    static constexpr qsizetype paginationPrefetchWindow = 5;
    static constexpr qsizetype deleteChunkSize = 50;
    static constexpr qsizetype feedbackLogCount = 25;

    // Without a history client the model never asks the service for history, and deletions and
    // clearing are local only. The logger is the one the statistics client shares ("usage.dashboard").
    UsageDashboardViewModel(UsageStore &usageStore, std::shared_ptr<const TranscribeHistoryService> historyService,
                            std::shared_ptr<const UsageStatsService> usageStatsService, RodaLogger logger, Options options = {},
                            QObject *parent = nullptr);
    ~UsageDashboardViewModel() override;

    const QString &headline() const { return m_headline; }
    const QString &subheadline() const { return m_subheadline; }
    qint64 collaborationCount() const { return m_collaborationCount; }
    const QList<StatCard> &overviewCards() const { return m_overviewCards; }
    const QList<StatCard> &meetingCards() const { return m_meetingCards; }
    const QList<HistoryPresentation> &historyItems() const { return m_historyItems; }
    const QString &deviceID() const { return m_deviceID; }
    const QString &lastUpdated() const { return m_lastUpdated; }
    const QString &estimatedTimeSaved() const { return m_estimatedTimeSaved; }
    double dictationDurationSeconds() const { return m_dictationDurationSeconds; }
    qint64 dictationWordsCount() const { return m_dictationWordsCount; }
    double dictationTimeSavedSeconds() const { return m_dictationTimeSavedSeconds; }

    bool isLoadingRemoteHistory() const { return m_isLoadingRemoteHistory; }
    bool hasLoadedRemoteHistory() const { return m_hasLoadedRemoteHistory; }
    bool hasMoreRemoteHistory() const { return m_hasMoreRemoteHistory; }
    const std::optional<TranscribeHistoryService::Cursor> &remoteHistoryCursor() const { return m_remoteHistoryCursor; }
    const std::optional<RemoteUsageSummary> &remoteUsageSummary() const { return m_remoteUsageSummary; }
    bool isFetchingRemoteUsage() const { return m_isFetchingRemoteUsage; }
    bool usageStatsSupported() const { return m_usageStatsSupported; }
    bool historyPaginationUnlocked() const { return m_historyPaginationUnlocked; }
    // The history page sets it once the user has reached the list; next pages load only then.
    void setHistoryPaginationUnlocked(bool unlocked) { m_historyPaginationUnlocked = unlocked; }

    // When the user signs out or another user signs in: forgets the paging, the service's totals
    // and the local history and totals, and drops whatever is still on its way.
    void resetForUserChange();

    // The first page of the service's history, unless it is loaded (or loading) and not forced.
    QCoro::Task<void> loadRemoteHistoryIfNeeded(bool force);
    // The next page, when the row shown is among the last rows and paging is unlocked.
    QCoro::Task<void> loadMoreRemoteHistoryIfNeeded(QUuid currentItemID);
    // Each is true when a record was removed locally; a record the service would not delete stays.
    QCoro::Task<bool> deleteHistoryEntry(QUuid id);
    QCoro::Task<bool> deleteHistoryEntries(QList<QUuid> ids);
    // Clears the service's history, then the local history and totals.
    QCoro::Task<bool> clearHistory();

    std::optional<ResultFeedbackContext> resultFeedbackContext(const QUuid &id) const;
    // The record's full text, else its summary.
    std::optional<QString> fullText(const QUuid &historyID) const;

    // The service's totals and then the first page of its history, as at construction; the
    // composition root asks for them when a user signs in.
    void refreshRemoteData();
    // The service's totals, or the count from the history when the service keeps none.
    QCoro::Task<void> refreshRemoteUsageSummary();
    QCoro::Task<void> aggregateUsageSummaryFromHistory();
    // Rebuilds the totals, the cards and the history rows from these values.
    void updateStatistics(const UsageMetrics &metrics, const QList<Entry> &history);
    // "0", whole seconds below a minute, else hours and minutes, in the application language.
    static QString durationText(double seconds);
    // Consecutive slices of `size` (the whole list as one below 1).
    static QList<QStringList> chunked(const QStringList &list, qsizetype size);

Q_SIGNALS:
    void subheadlineChanged(const QString &subheadline);
    void collaborationCountChanged(qint64 collaborationCount);
    void overviewCardsChanged(const QList<UsageDashboardViewModel::StatCard> &cards);
    void meetingCardsChanged(const QList<UsageDashboardViewModel::StatCard> &cards);
    void historyItemsChanged(const QList<UsageHistoryPresentation> &items);
    void lastUpdatedChanged(const QString &lastUpdated);
    void estimatedTimeSavedChanged(const QString &estimatedTimeSaved);
    void dictationDurationSecondsChanged(double seconds);
    void dictationWordsCountChanged(qint64 words);
    void dictationTimeSavedSecondsChanged(double seconds);

private:
    using Self = QPointer<UsageDashboardViewModel>;
    struct PageOutcome;
    struct Totals;

    void wireRefresh();
    void onStoreChanged();
    void startRefreshTask(bool loadHistory);
    static QCoro::Task<void> refreshAndReload(Self self, bool loadHistory);

    static QCoro::Task<void> loadFirstPage(Self self, bool force);
    static QCoro::Task<void> loadNextPage(Self self, QUuid currentItemID);
    // Asks for the next page for the row that came into view while a page loaded, if one did.
    static QCoro::Task<void> loadPageAskedDuringLoad(Self self);
    // Maps and merges a page into the store; false when the model, the store or the user changed.
    static QCoro::Task<bool> applyPage(Self self, QUuid token, QList<TranscribeHistoryService::Item> items);
    static QCoro::Task<bool> deleteOne(Self self, QUuid id);
    static QCoro::Task<bool> deleteMany(Self self, QList<QUuid> ids);
    static QCoro::Task<bool> clear(Self self);
    static QCoro::Task<void> refreshSummary(Self self);
    static QCoro::Task<void> aggregate(Self self);
    static QCoro::Task<std::optional<Totals>> countHistory(Self self, QUuid token);

    bool holds(const QUuid &token) const { return m_historySessionToken == token && m_usageStore; }
    // Whether someone is signed in; logs "<what> skipped: not authenticated" otherwise.
    bool signedIn(const char *what) const;
    // Whether the model still exists and the result of `what` still belongs to its user; logs
    // the drop otherwise.
    static bool stillCurrent(const Self &self, const QUuid &token, const char *what);
    void forgetRemotePaging();
    void applySummary(const std::optional<RemoteUsageSummary> &summary);
    void logRemoteUsageSnapshot(const QString &source, double duration, qint64 words, qint64 characters, qint64 sessions,
                                const std::optional<QDateTime> &updatedAt) const;

    std::optional<Entry> localEntry(const QUuid &id) const;
    void removeLocalEntries(const QList<QUuid> &ids);
    void removeLocalEntries(const QString &sessionID);
    void dropRetryPayload(const QUuid &historyID);

    // Sets the field and announces it, only when the value changed.
    template<typename T, typename Signal>
    void publish(T &field, T value, Signal signal)
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT(this->*signal)(field);
    }

    const QString m_headline;
    QString m_subheadline;
    qint64 m_collaborationCount = 0;
    QList<StatCard> m_overviewCards;
    QList<StatCard> m_meetingCards;
    QList<HistoryPresentation> m_historyItems;
    const QString m_deviceID;
    QString m_lastUpdated;
    QString m_estimatedTimeSaved;
    double m_dictationDurationSeconds = 0;
    qint64 m_dictationWordsCount = 0;
    double m_dictationTimeSavedSeconds = 0;

    QPointer<UsageStore> m_usageStore;
    const std::shared_ptr<const TranscribeHistoryService> m_historyService;
    const std::shared_ptr<const UsageStatsService> m_usageStatsService;
    const RodaLogger m_logger;
    const std::shared_ptr<RetryPayloadRegistry> m_retryPayloads;
    const Clock m_clock;
    const MergeRunner m_mergeRunner;
    const int m_maxAggregationPages;
    const std::function<bool()> m_isSignedIn;

    std::optional<TranscribeHistoryService::Cursor> m_remoteHistoryCursor;
    bool m_isLoadingRemoteHistory = false;
    std::optional<QUuid> m_rowReachedDuringLoad;
    bool m_hasLoadedRemoteHistory = false;
    bool m_hasMoreRemoteHistory = false;
    QUuid m_historySessionToken = QUuid::createUuid();
    bool m_usageStatsSupported = true;
    bool m_historyPaginationUnlocked = false;
    std::optional<RemoteUsageSummary> m_remoteUsageSummary;
    bool m_isFetchingRemoteUsage = false;
    UsageHistoryRenderer m_renderer;
};
