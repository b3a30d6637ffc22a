#include "usage/UsageDashboardViewModel.h"

#include "usage/RemoteHistoryMapping.h"
#include "usage/RetryPayloadRegistry.h"
#include "usage/UsageDashboardFailures.h"
#include "usage/UsageHistoryRules.h"
#include "usage/UsageStore.h"
#include "usage/UsageTimeTexts.h"

#include "speech/OfflineRecordingStore.h"

#include "services/CancelledCall.h"

#include "core/Localization.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QSet>

#include <algorithm>
#include <mutex>
#include <thread>

using namespace UsageHistoryRules;

namespace {

using Entry = UsageHistoryEntry;

// The merge of a page runs on a thread of its own on copies of the page and of the history. The
// merged list is handed back under a standard mutex rather than through Qt's future, so that the
// hand-over is one that ThreadSanitizer can see; the future only says that the merge is done.
QCoro::Task<QList<Entry>> mergeOnAThreadOfItsOwn(QList<Entry> remote, QList<Entry> local)
{
    struct Outcome
    {
        std::mutex mutex;
        QList<Entry> merged;
    };
    const auto outcome = std::make_shared<Outcome>();
    const auto done = std::make_shared<QPromise<void>>();
    QFuture<void> finished = done->future();
    done->start();
    std::thread([outcome, done, remote = std::move(remote), local = std::move(local)] {
        QList<Entry> merged = mergeHistory(remote, local);
        {
            const std::lock_guard lock(outcome->mutex);
            outcome->merged = std::move(merged);
        }
        done->finish();
    }).detach();
    co_await finished;
    const std::lock_guard lock(outcome->mutex);
    co_return std::move(outcome->merged);
}

QString unexpectedStatusLine(const char *operation, const std::optional<QString> &status, const QString &session)
{
    return QStringLiteral("%1 returned unexpected status=%2 session=%3")
        .arg(QLatin1String(operation), status.value_or(QStringLiteral("nil")), session);
}

bool isAcceptedDeleteStatus(const QString &status)
{
    const QString lowered = status.toLower();
    return lowered == QLatin1String("deleted") || lowered == QLatin1String("not_found") || lowered == QLatin1String("notfound");
}

} // namespace

bool UsageDashboardViewModel::stillCurrent(const Self &self, const QUuid &token, const char *what)
{
    if (!self)
        return false;
    if (self->holds(token))
        return true;
    self->m_logger.debug(QLatin1String(what) + QStringLiteral(" dropped: the user changed"));
    return false;
}

UsageDashboardViewModel::UsageDashboardViewModel(UsageStore &usageStore,
                                                 std::shared_ptr<const TranscribeHistoryService> historyService,
                                                 std::shared_ptr<const UsageStatsService> usageStatsService, RodaLogger logger,
                                                 Options options, QObject *parent)
    : QObject(parent)
    , m_headline(localizedString(QStringLiteral("usage_dashboard_welcome_back")))
    , m_subheadline(localizedString(QStringLiteral("usage_dashboard_collaboration_footprint")))
    , m_deviceID(usageStore.deviceID())
    , m_usageStore(&usageStore)
    , m_historyService(std::move(historyService))
    , m_usageStatsService(std::move(usageStatsService))
    , m_logger(std::move(logger))
    , m_retryPayloads(std::move(options.retryPayloads))
    , m_clock(options.clock ? std::move(options.clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_mergeRunner(options.mergeRunner ? std::move(options.mergeRunner) : MergeRunner(mergeOnAThreadOfItsOwn))
    , m_maxAggregationPages(std::max(options.maxAggregationPages, 1))
    , m_isSignedIn(std::move(options.isSignedIn))
    , m_renderer(m_logger)
{
    wireRefresh();
}

UsageDashboardViewModel::~UsageDashboardViewModel() = default;

void UsageDashboardViewModel::resetForUserChange()
{
    m_historySessionToken = QUuid::createUuid();
    forgetRemotePaging();
    m_historyPaginationUnlocked = false;
    // The previous user's totals must not stay on the cards, and a refresh still on its way for
    // them is dropped by the new token; the next user's refresh may start at once.
    m_remoteUsageSummary.reset();
    m_isFetchingRemoteUsage = false;
    if (m_usageStore)
        m_usageStore->resetAll();
}

bool UsageDashboardViewModel::signedIn(const char *what) const
{
    if (!m_isSignedIn || m_isSignedIn())
        return true;
    m_logger.debug(QLatin1String(what) + QStringLiteral(" skipped: not authenticated"));
    return false;
}

void UsageDashboardViewModel::forgetRemotePaging()
{
    m_remoteHistoryCursor.reset();
    m_hasLoadedRemoteHistory = false;
    m_hasMoreRemoteHistory = false;
    m_isLoadingRemoteHistory = false;
    m_rowReachedDuringLoad.reset();
}

QCoro::Task<void> UsageDashboardViewModel::loadRemoteHistoryIfNeeded(bool force)
{
    return loadFirstPage(Self(this), force);
}

QCoro::Task<void> UsageDashboardViewModel::loadFirstPage(Self self, bool force)
{
    const std::shared_ptr<const TranscribeHistoryService> service = self->m_historyService;
    if (!service || self->m_isLoadingRemoteHistory || (self->m_hasLoadedRemoteHistory && !force))
        co_return;
    if (!self->signedIn("History fetch"))
        co_return;
    if (force) {
        self->m_remoteHistoryCursor.reset();
        self->m_hasLoadedRemoteHistory = false;
        self->m_hasMoreRemoteHistory = false;
    }
    self->m_isLoadingRemoteHistory = true;
    const QUuid token = self->m_historySessionToken;
    TranscribeHistoryService::Page page;
    std::exception_ptr failure;
    try {
        page = co_await service->fetchHistory(historyPageSize, TranscribeHistoryService::Order::Descending, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillCurrent(self, token, "Remote history page"))
        co_return;
    if (failure) {
        logHistoryFailure(self->m_logger, HistoryFailureLines::firstPage, failure);
        self->m_isLoadingRemoteHistory = false;
        co_return;
    }
    const qsizetype count = page.items.size();
    if (!co_await applyPage(self, token, std::move(page.items)))
        co_return;
    self->m_remoteHistoryCursor = page.nextCursor;
    self->m_hasLoadedRemoteHistory = true;
    self->m_hasMoreRemoteHistory = page.nextCursor.has_value();
    self->m_logger.info(QStringLiteral("Loaded %1 remote history entries").arg(count));
    self->m_isLoadingRemoteHistory = false;
    co_await loadPageAskedDuringLoad(self);
}

QCoro::Task<void> UsageDashboardViewModel::loadPageAskedDuringLoad(Self self)
{
    if (const std::optional<QUuid> reached = std::exchange(self->m_rowReachedDuringLoad, std::nullopt))
        co_await loadNextPage(self, *reached);
}

QCoro::Task<void> UsageDashboardViewModel::loadMoreRemoteHistoryIfNeeded(QUuid currentItemID)
{
    return loadNextPage(Self(this), currentItemID);
}

QCoro::Task<void> UsageDashboardViewModel::loadNextPage(Self self, QUuid currentItemID)
{
    const std::shared_ptr<const TranscribeHistoryService> service = self->m_historyService;
    if (service && self->m_isLoadingRemoteHistory) {
        // The rows of the page being loaded are shown before its load ends: a row that comes
        // into view meanwhile is looked at again then, or the list would stop paging.
        self->m_rowReachedDuringLoad = currentItemID;
        co_return;
    }
    if (!service || !self->m_hasMoreRemoteHistory || !self->m_remoteHistoryCursor || !self->m_historyPaginationUnlocked
        || !self->m_usageStore || !shouldPrefetchMore(currentItemID, self->m_usageStore->history(), paginationPrefetchWindow))
        co_return;
    if (!self->signedIn("History pagination"))
        co_return;
    self->m_isLoadingRemoteHistory = true;
    const QUuid token = self->m_historySessionToken;
    const std::optional<TranscribeHistoryService::Cursor> cursor = self->m_remoteHistoryCursor;
    TranscribeHistoryService::Page page;
    std::exception_ptr failure;
    try {
        page = co_await service->fetchHistory(historyPageSize, TranscribeHistoryService::Order::Descending, cursor);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillCurrent(self, token, "Remote history page"))
        co_return;
    if (failure) {
        // The cursor stays, so the next trigger asks for the same page again.
        logHistoryFailure(self->m_logger, HistoryFailureLines::nextPage, failure);
        self->m_isLoadingRemoteHistory = false;
        co_return;
    }
    const qsizetype count = page.items.size();
    if (count > 0 && !co_await applyPage(self, token, std::move(page.items)))
        co_return;
    self->m_remoteHistoryCursor = page.nextCursor;
    self->m_hasMoreRemoteHistory = page.nextCursor.has_value();
    if (count > 0)
        self->m_logger.info(QStringLiteral("Loaded more remote history entries: %1").arg(count));
    self->m_isLoadingRemoteHistory = false;
    co_await loadPageAskedDuringLoad(self);
}

QCoro::Task<bool> UsageDashboardViewModel::applyPage(Self self, QUuid token, QList<TranscribeHistoryService::Item> items)
{
    QList<Entry> remote;
    remote.reserve(items.size());
    for (const TranscribeHistoryService::Item &item : items)
        remote.append(makeHistoryEntry(item, self->m_usageStore->deviceID()));
    const QList<Entry> local = self->m_usageStore->history();
    const MergeRunner runner = self->m_mergeRunner;
    QList<Entry> merged = co_await runner(remote, local);
    if (!stillCurrent(self, token, "Merged remote history"))
        co_return false;
    // A dictation recorded (or a record deleted) while the merge ran would be lost by applying the
    // merge of the older history: merge the page into the history as it is now instead.
    const QList<Entry> &current = self->m_usageStore->history();
    if (current != local)
        merged = mergeHistory(remote, current);
    self->m_usageStore->replaceHistory(merged, false);
    co_return true;
}

QCoro::Task<bool> UsageDashboardViewModel::deleteHistoryEntry(QUuid id)
{
    return deleteOne(Self(this), id);
}

QCoro::Task<bool> UsageDashboardViewModel::deleteOne(Self self, QUuid id)
{
    const std::optional<Entry> entry = self->localEntry(id);
    if (!entry)
        co_return false;
    const std::optional<QString> sessionID = remoteSessionID(*entry);
    if (!sessionID) {
        self->removeLocalEntries(QList<QUuid>{id});
        co_return true;
    }
    const std::shared_ptr<const TranscribeHistoryService> service = self->m_historyService;
    if (!service) {
        self->removeLocalEntries(*sessionID);
        co_return true;
    }
    const QStringList sessionIDs{*sessionID};
    const QUuid token = self->m_historySessionToken;
    QList<TranscribeHistoryService::DeleteResult> results;
    std::exception_ptr failure;
    try {
        results = co_await service->deleteHistory(sessionIDs);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillCurrent(self, token, "History delete"))
        co_return false;
    if (failure) {
        logHistoryFailure(self->m_logger, HistoryFailureLines::deleteOne, failure);
        co_return false;
    }
    const auto result = std::find_if(results.cbegin(), results.cend(), [&](const auto &r) { return r.sessionID == *sessionID; });
    const std::optional<QString> status = result == results.cend() ? std::nullopt : std::optional(result->status);
    if (!status || !isAcceptedDeleteStatus(*status)) {
        self->m_logger.error(unexpectedStatusLine("History delete", status, *sessionID));
        co_return false;
    }
    self->removeLocalEntries(*sessionID);
    co_return true;
}

QCoro::Task<bool> UsageDashboardViewModel::deleteHistoryEntries(QList<QUuid> ids)
{
    return deleteMany(Self(this), std::move(ids));
}

QCoro::Task<bool> UsageDashboardViewModel::deleteMany(Self self, QList<QUuid> ids)
{
    QList<QUuid> localOnly;
    QStringList sessions;
    for (const QUuid &id : QSet<QUuid>(ids.cbegin(), ids.cend())) {
        const std::optional<Entry> entry = self->localEntry(id);
        if (!entry)
            continue;
        if (const std::optional<QString> session = remoteSessionID(*entry)) {
            if (!sessions.contains(*session))
                sessions.append(*session);
        } else {
            localOnly.append(id);
        }
    }
    bool removed = !localOnly.isEmpty();
    if (removed)
        self->removeLocalEntries(localOnly);
    if (sessions.isEmpty())
        co_return removed;
    const std::shared_ptr<const TranscribeHistoryService> service = self->m_historyService;
    if (!service) {
        for (const QString &session : sessions)
            self->removeLocalEntries(session);
        co_return true;
    }
    const QUuid token = self->m_historySessionToken;
    for (const QStringList &chunk : chunked(sessions, deleteChunkSize)) {
        QList<TranscribeHistoryService::DeleteResult> results;
        std::exception_ptr failure;
        try {
            results = co_await service->deleteHistory(chunk);
        } catch (...) {
            failure = std::current_exception();
        }
        // Once the user has changed, the rest is neither sent under the next user's account nor
        // removed from the next user's history.
        if (!stillCurrent(self, token, "History batch delete"))
            co_return removed;
        if (failure) {
            // A call given up (the program quits) ends the batch quietly: the rest is not sent.
            if (isCancelledCall(failure))
                co_return removed;
            self->m_logger.error(QStringLiteral("History batch delete failed: ") + describeFailure(failure));
            continue;
        }
        QHash<QString, QString> statuses;
        for (const TranscribeHistoryService::DeleteResult &result : results)
            statuses.insert(result.sessionID, result.status.toLower());
        for (const QString &session : chunk) {
            const std::optional<QString> status = statuses.contains(session) ? std::optional(statuses.value(session))
                                                                             : std::nullopt;
            if (status && isAcceptedDeleteStatus(*status)) {
                self->removeLocalEntries(session);
                removed = true;
            } else {
                self->m_logger.error(unexpectedStatusLine("History batch delete", status, session));
            }
        }
    }
    co_return removed;
}

QCoro::Task<bool> UsageDashboardViewModel::clearHistory()
{
    return clear(Self(this));
}

QCoro::Task<bool> UsageDashboardViewModel::clear(Self self)
{
    if (const std::shared_ptr<const TranscribeHistoryService> service = self->m_historyService) {
        const QUuid token = self->m_historySessionToken;
        std::exception_ptr failure;
        try {
            co_await service->clearHistory();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!stillCurrent(self, token, "History clear"))
            co_return false;
        if (failure) {
            logHistoryFailure(self->m_logger, HistoryFailureLines::clear, failure);
            co_return false;
        }
    }
    QList<QUuid> ids;
    for (const Entry &entry : self->m_usageStore->history())
        ids.append(entry.id);
    self->m_usageStore->resetAll();
    for (const QUuid &id : ids)
        self->dropRetryPayload(id);
    self->forgetRemotePaging();
    co_return true;
}

std::optional<UsageDashboardViewModel::ResultFeedbackContext> UsageDashboardViewModel::resultFeedbackContext(
    const QUuid &id) const
{
    const std::optional<Entry> entry = localEntry(id);
    if (!entry)
        return std::nullopt;
    const std::optional<QString> text = feedbackTranscriptText(*entry);
    if (!text || text->isEmpty())
        return std::nullopt;
    const QList<Entry> recent = m_usageStore->history().mid(0, feedbackLogCount);
    return ResultFeedbackContext{entry->id,
                                 *text,
                                 remoteSessionID(*entry),
                                 entry->context.requestID,
                                 entry->context.appName,
                                 entry->timestamp,
                                 feedbackLogEntries(recent),
                                 feedbackLogsText(recent)};
}

std::optional<QString> UsageDashboardViewModel::fullText(const QUuid &historyID) const
{
    const std::optional<Entry> entry = localEntry(historyID);
    if (!entry)
        return std::nullopt;
    return entry->fullText.value_or(entry->summary);
}

std::optional<UsageHistoryEntry> UsageDashboardViewModel::localEntry(const QUuid &id) const
{
    if (!m_usageStore)
        return std::nullopt;
    const QList<Entry> &history = m_usageStore->history();
    const qsizetype index = m_renderer.historyIndexByID().value(id, -1);
    if (index >= 0 && index < history.size() && history.at(index).id == id)
        return history.at(index);
    const auto found = std::find_if(history.cbegin(), history.cend(), [&](const Entry &entry) { return entry.id == id; });
    if (found == history.cend())
        return std::nullopt;
    return *found;
}

void UsageDashboardViewModel::removeLocalEntries(const QList<QUuid> &ids)
{
    for (const QUuid &id : ids) {
        if (m_usageStore)
            m_usageStore->removeHistoryEntry(id);
        dropRetryPayload(id);
    }
}

void UsageDashboardViewModel::removeLocalEntries(const QString &sessionID)
{
    QList<QUuid> ids;
    if (m_usageStore) {
        for (const Entry &entry : m_usageStore->history()) {
            if (remoteSessionID(entry) == sessionID)
                ids.append(entry.id);
        }
    }
    removeLocalEntries(ids);
}

void UsageDashboardViewModel::dropRetryPayload(const QUuid &historyID)
{
    if (!m_retryPayloads)
        return;
    const std::optional<QUuid> offlineItemID = m_retryPayloads->removePayload(historyID);
    if (OfflineRecordingStore *store = m_retryPayloads->offlineStore(); offlineItemID && store)
        store->remove(*offlineItemID);
}

QList<QStringList> UsageDashboardViewModel::chunked(const QStringList &list, qsizetype size)
{
    if (size < 1)
        return {list};
    QList<QStringList> chunks;
    for (qsizetype start = 0; start < list.size(); start += size)
        chunks.append(list.mid(start, size));
    return chunks;
}

QString UsageDashboardViewModel::durationText(double seconds)
{
    return UsageTimeTexts::durationText(seconds);
}

#include "moc_UsageDashboardViewModel.cpp"
