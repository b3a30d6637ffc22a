// The statistics side of the usage dashboard model: the totals and cards, the service's usage
// totals or their count from the history, and the wiring that keeps them current.
#include "usage/UsageDashboardViewModel.h"

#include "usage/RemoteHistoryRecordRules.h"
#include "usage/UsageDashboardFailures.h"
#include "usage/UsageHistoryRules.h"
#include "usage/UsageStatsRefreshCoordinator.h"
#include "usage/UsageStore.h"
#include "usage/UsageTimeTexts.h"

#include "services/UsageStatsService.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "core/NotificationCenter.h"

#include <QSet>
#include <QTimer>

#include <cmath>

using namespace UsageHistoryRules;

struct UsageDashboardViewModel::Totals
{
    double duration = 0;
    qint64 words = 0;
    qint64 characters = 0;
    QSet<QString> sessionIDs;
    QSet<QString> recordIDs;

    void add(const TranscribeHistoryService::Item &item);
};

namespace {

using StatCard = UsageDashboardViewModel::StatCard;

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

QString format(const char *key, const QVariant &argument)
{
    return localizedFormat(QString::fromLatin1(key), {argument});
}

StatCard card(const char *icon, const char *titleKey, QString value, std::optional<QString> description)
{
    return StatCard{QUuid::createUuid(), QString::fromLatin1(icon), text(titleKey), std::move(value), std::move(description)};
}

// Rounded half away from zero, written with at least one decimal ("3600.0").
QString roundedSeconds(double seconds)
{
    const double rounded = std::round(seconds);
    QString written = QString::number(rounded, 'f', 0);
    return std::isfinite(rounded) ? written + QStringLiteral(".0") : written;
}

std::optional<double> reportedDuration(const TranscribeHistoryService::Item &item)
{
    if (item.metadata.file && item.metadata.file->durationSeconds)
        return item.metadata.file->durationSeconds;
    if (item.metadata.meeting && item.metadata.meeting->durationSeconds)
        return item.metadata.meeting->durationSeconds;
    return std::nullopt;
}

} // namespace

void UsageDashboardViewModel::Totals::add(const TranscribeHistoryService::Item &item)
{
    if (const std::optional<double> seconds = reportedDuration(item); seconds && *seconds > 0)
        duration += *seconds;
    std::optional<QString> recordText = RemoteHistoryRecordRules::preferredText(item);
    if (!recordText)
        recordText = RemoteHistoryRecordRules::meetingPreviewText(item);
    const QString trimmed = recordText.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) {
        words += UsageStore::wordCount(trimmed);
        characters += GraphemeText::count(trimmed);
    }
    const QString session = item.sessionID.value_or(QString()).trimmed();
    if (!session.isEmpty())
        sessionIDs.insert(session);
    else
        recordIDs.insert(item.id);
}

void UsageDashboardViewModel::wireRefresh()
{
    connect(m_usageStore, &UsageStore::metricsChanged, this, &UsageDashboardViewModel::onStoreChanged);
    connect(m_usageStore, &UsageStore::historyChanged, this, &UsageDashboardViewModel::onStoreChanged);
    updateStatistics(m_usageStore->metrics(), m_usageStore->history());
    refreshRemoteData();
    NotificationCenter::defaultCenter().observe(UsageStatsRefreshCoordinator::notificationName, this,
                                                [this](const QVariantMap &) { startRefreshTask(true); });
    // The language is announced before it changes: rebuild once it has.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_usageStore)
                updateStatistics(m_usageStore->metrics(), m_usageStore->history());
        });
    });
}

void UsageDashboardViewModel::onStoreChanged()
{
    if (!m_usageStore)
        return;
    updateStatistics(m_usageStore->metrics(), m_usageStore->history());
    if (m_historyService)
        startRefreshTask(false);
}

void UsageDashboardViewModel::refreshRemoteData()
{
    if (m_historyService)
        startRefreshTask(true);
}

void UsageDashboardViewModel::startRefreshTask(bool loadHistory)
{
    refreshAndReload(Self(this), loadHistory);
}

QCoro::Task<void> UsageDashboardViewModel::refreshAndReload(Self self, bool loadHistory)
{
    co_await refreshSummary(self);
    if (self && loadHistory)
        co_await loadFirstPage(self, true);
}

QCoro::Task<void> UsageDashboardViewModel::refreshRemoteUsageSummary()
{
    return refreshSummary(Self(this));
}

QCoro::Task<void> UsageDashboardViewModel::refreshSummary(Self self)
{
    if (self->m_isFetchingRemoteUsage || !self->signedIn("Usage stats"))
        co_return;
    self->m_isFetchingRemoteUsage = true;
    const QUuid token = self->m_historySessionToken;
    const std::shared_ptr<const UsageStatsService> service = self->m_usageStatsService;
    if (!self->m_usageStatsSupported || !service) {
        co_await aggregate(self);
        if (self && self->holds(token))
            self->m_isFetchingRemoteUsage = false;
        co_return;
    }
    UsageStatsService::Stats stats;
    std::exception_ptr failure;
    try {
        stats = co_await service->fetchStats();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillCurrent(self, token, "Usage totals"))
        co_return;
    if (failure) {
        if (logUsageStatsFailure(self->m_logger, failure)) {
            self->m_usageStatsSupported = false;
            co_await aggregate(self);
            if (!self || !self->holds(token))
                co_return;
        }
        self->m_isFetchingRemoteUsage = false;
        co_return;
    }
    self->logRemoteUsageSnapshot(QStringLiteral("stats-api"), stats.totalDurationSeconds, stats.totalWords, stats.totalCharacters,
                                 stats.totalSessions, stats.updatedAt);
    const bool anyTotal = stats.totalDurationSeconds > 0 || stats.totalWords > 0 || stats.totalSessions > 0
        || stats.totalCharacters > 0;
    self->applySummary(anyTotal ? std::optional(RemoteUsageSummary{stats.totalDurationSeconds, stats.totalWords,
                                                                   stats.totalCharacters, stats.totalSessions, stats.updatedAt})
                                : std::nullopt);
    self->m_isFetchingRemoteUsage = false;
}

QCoro::Task<void> UsageDashboardViewModel::aggregateUsageSummaryFromHistory()
{
    return aggregate(Self(this));
}

QCoro::Task<void> UsageDashboardViewModel::aggregate(Self self)
{
    if (!self->m_historyService || !self->signedIn("Remote usage aggregation"))
        co_return;
    const QUuid token = self->m_historySessionToken;
    const std::optional<Totals> totals = co_await countHistory(self, token);
    // A count that finishes for another user, or that failed, publishes nothing.
    if (!totals || !self || !self->holds(token))
        co_return;
    const qint64 sessions = totals->sessionIDs.size() + totals->recordIDs.size();
    std::optional<RemoteUsageSummary> summary;
    if (totals->duration > 0 || totals->words > 0 || sessions >= 1) {
        summary = RemoteUsageSummary{totals->duration, totals->words, totals->characters, sessions, self->m_clock()};
        self->logRemoteUsageSnapshot(QStringLiteral("history-aggregation"), summary->totalDuration, summary->totalWords,
                                     summary->totalCharacters, sessions, summary->updatedAt);
    }
    self->applySummary(summary);
}

QCoro::Task<std::optional<UsageDashboardViewModel::Totals>> UsageDashboardViewModel::countHistory(Self self, QUuid token)
{
    const std::shared_ptr<const TranscribeHistoryService> service = self->m_historyService;
    const int maxPages = self->m_maxAggregationPages;
    Totals totals;
    QSet<QString> seenCursors;
    std::optional<TranscribeHistoryService::Cursor> cursor;
    for (int pages = 0;; ++pages) {
        if (pages == maxPages) {
            self->m_logger.error(QStringLiteral("Remote usage aggregation stopped after %1 pages").arg(pages));
            break;
        }
        TranscribeHistoryService::Page page;
        std::exception_ptr failure;
        try {
            page = co_await service->fetchHistory(aggregationPageSize, TranscribeHistoryService::Order::Descending, cursor);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!stillCurrent(self, token, "Usage count from the history"))
            co_return std::nullopt;
        if (failure) {
            logHistoryFailure(self->m_logger, HistoryFailureLines::aggregation, failure);
            co_return std::nullopt;
        }
        for (const TranscribeHistoryService::Item &item : page.items)
            totals.add(item);
        // A cursor seen before, not only the previous one, would page round a loop for ever.
        const QString next = page.nextCursor ? page.nextCursor->rawValue.trimmed() : QString();
        if (next.isEmpty() || seenCursors.contains(next))
            break;
        seenCursors.insert(next);
        cursor = TranscribeHistoryService::Cursor{next};
    }
    co_return totals;
}

void UsageDashboardViewModel::applySummary(const std::optional<RemoteUsageSummary> &summary)
{
    m_remoteUsageSummary = summary;
    if (m_usageStore)
        updateStatistics(m_usageStore->metrics(), m_usageStore->history());
}

void UsageDashboardViewModel::updateStatistics(const UsageMetrics &metrics, const QList<Entry> &history)
{
    double duration = metrics.totalDictationSeconds;
    qint64 words = metrics.totalDictationWords;
    qint64 sessions = metrics.totalDictationSessions;
    double saved = metrics.estimatedTypingSecondsSaved;
    if (const std::optional<RemoteUsageSummary> &summary = m_remoteUsageSummary) {
        duration = summary->totalDuration;
        sessions = summary->sessionCount;
        words = summary->totalWords > 0 ? summary->totalWords : std::max<qint64>(summary->totalCharacters, 0);
        const double typing = double(words) / 40.0 * 60.0 - duration;
        saved = typing > 0 ? typing : metrics.estimatedTypingSecondsSaved;
    }
    publish(m_dictationDurationSeconds, duration, &UsageDashboardViewModel::dictationDurationSecondsChanged);
    publish(m_dictationWordsCount, words, &UsageDashboardViewModel::dictationWordsCountChanged);
    publish(m_dictationTimeSavedSeconds, saved, &UsageDashboardViewModel::dictationTimeSavedSecondsChanged);
    publish(
        m_overviewCards,
        QList<StatCard>{
            card("mic.fill", "usage_dashboard_total_voice_input", durationText(duration),
                 format("usage_dashboard_total_transcriptions_format", sessions)),
            card("text.alignleft", "usage_dashboard_generated_text", format("usage_dashboard_words_format", wordCountText(words)),
                 format("usage_dashboard_average_words_per_minute_format", averageWordsPerMinuteText(words, duration))),
            card("bolt.fill", "usage_dashboard_time_saved", durationText(saved), text("usage_dashboard_estimated_by_40_wpm")),
        },
        &UsageDashboardViewModel::overviewCardsChanged);
    publish(m_meetingCards,
            QList<StatCard>{
                card("person.2.wave.2.fill", "usage_dashboard_meeting_records",
                     format("usage_dashboard_meeting_sessions_format", metrics.totalMeetingSessions),
                     format("usage_dashboard_total_duration_format", durationText(metrics.totalMeetingSeconds))),
                card("doc.plaintext.fill", "usage_dashboard_meeting_transcript",
                     format("usage_dashboard_words_format", wordCountText(metrics.totalMeetingWords)), std::nullopt),
            },
            &UsageDashboardViewModel::meetingCardsChanged);
    publish(m_estimatedTimeSaved, durationText(saved), &UsageDashboardViewModel::estimatedTimeSavedChanged);
    const QDateTime now = m_clock();
    const QDateTime updated = m_remoteUsageSummary && m_remoteUsageSummary->updatedAt ? *m_remoteUsageSummary->updatedAt
                                                                                      : metrics.lastUpdatedAt;
    publish(m_lastUpdated, UsageTimeTexts::relativeText(updated, now, LocalizationManager::shared().language()),
            &UsageDashboardViewModel::lastUpdatedChanged);
    publish(m_historyItems, m_renderer.renderHistory(history, now), &UsageDashboardViewModel::historyItemsChanged);
    publish(m_collaborationCount, sessions + metrics.totalMeetingSessions, &UsageDashboardViewModel::collaborationCountChanged);
    publish(m_subheadline, format("usage_dashboard_recent_collaborations_format", m_collaborationCount),
            &UsageDashboardViewModel::subheadlineChanged);
}

void UsageDashboardViewModel::logRemoteUsageSnapshot(const QString &source, double duration, qint64 words, qint64 characters,
                                                     qint64 sessions, const std::optional<QDateTime> &updatedAt) const
{
    const UsageMetrics local = m_usageStore ? m_usageStore->metrics() : UsageMetrics();
    const QString moment = updatedAt
        ? updatedAt->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000")
        : QStringLiteral("nil");
    m_logger.info(QStringLiteral("Remote usage (%1) duration=%2s words=%3 chars=%4 sessions=%5 updatedAt=%6")
                      .arg(source, roundedSeconds(duration))
                      .arg(words)
                      .arg(characters)
                      .arg(sessions)
                      .arg(moment)
                  + QStringLiteral("; local cache duration=%1s words=%2 sessions=%3 savedTime=%4s")
                        .arg(roundedSeconds(local.totalDictationSeconds))
                        .arg(local.totalDictationWords)
                        .arg(local.totalDictationSessions)
                        .arg(roundedSeconds(local.estimatedTypingSecondsSaved)));
}
