#include "feedback/ResultFeedbackManager.h"

#include "feedback/AppEnvManager.h"
#include "feedback/AppFeedbackService.h"
#include "feedback/PendingResultFeedbackStore.h"

#include "account/UserSessionProviding.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkDiagnosticsService.h"

#include "core/FeedbackTelemetryStore.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/UsageAnalyticsService.h"

#include "orv/OrvNetworkError.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

using SubmitOutcome = ResultFeedbackManager::SubmitOutcome;
using SubmissionError = AppFeedbackService::SubmissionError;

const QString historyItemFeedbackComponent = QStringLiteral("history_item_feedback");

QString isoText(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

std::optional<QString> trimmed(const std::optional<QString> &text)
{
    return text ? std::optional(text->trimmed()) : std::nullopt;
}

QString historyText(const PendingResultFeedbackItem &item)
{
    return PendingResultFeedbackItem::uuidText(item.historyID);
}

// Oldest first; the same creation time by the id's text.
bool sentBefore(const PendingResultFeedbackItem &a, const PendingResultFeedbackItem &b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    return PendingResultFeedbackItem::uuidText(a.id) < PendingResultFeedbackItem::uuidText(b.id);
}

} // namespace

ResultFeedbackManager::ResultFeedbackManager(AppFeedbackService &feedbackService, PendingResultFeedbackStore &pendingStore,
                                             const UserSessionProviding &authManager,
                                             const ConnectivityMonitor &connectivityMonitor,
                                             const NetworkDiagnosticsService &networkDiagnosticsService,
                                             FeedbackTelemetryStore &feedbackTelemetry,
                                             std::shared_ptr<UsageAnalyticsService> analyticsService, RodaLogger logger,
                                             Clock clock, QObject *parent)
    : QObject(parent)
    , m_feedbackService(feedbackService)
    , m_pendingStore(pendingStore)
    , m_authManager(authManager)
    , m_connectivityMonitor(connectivityMonitor)
    , m_networkDiagnosticsService(networkDiagnosticsService)
    , m_feedbackTelemetry(feedbackTelemetry)
    , m_analyticsService(std::move(analyticsService))
    , m_logger(std::move(logger))
    , m_clock(std::move(clock))
{
}

ResultFeedbackManager::~ResultFeedbackManager() = default;

QCoro::Task<SubmitOutcome> ResultFeedbackManager::submit(Context context, QString feedbackText,
                                                         std::optional<QString> idealResultText,
                                                         std::optional<QMap<QString, QString>> prefetchedDiagnostics)
{
    const QString feedback = feedbackText.trimmed();
    if (feedback.isEmpty())
        co_return SubmitOutcome{SubmitOutcome::Kind::Failed, localizedString(QStringLiteral("app_feedback_comment_required"))};
    const std::optional<QString> writer = signedInUserID();
    if (!writer) {
        m_logger.error(QStringLiteral("Result feedback requires authenticated session"));
        co_return SubmitOutcome{SubmitOutcome::Kind::RequiresLogin, QString()};
    }
    QPointer<ResultFeedbackManager> self(this);
    const QMap<QString, QString> captured = co_await captureExtra(std::move(prefetchedDiagnostics));
    if (!self)
        co_return SubmitOutcome{SubmitOutcome::Kind::Failed, QString()};
    const PendingResultFeedbackItem item = makeItem(context, *writer, feedback, trimmed(idealResultText), captured);
    const QString history = historyText(item);
    if (signedInUserID() != writer) {
        // The account changed during the wait: the feedback waits for its writer to be back.
        queue(item);
        m_logger.info(QStringLiteral("Queued result feedback because the signed-in user changed history=") + history);
        co_return SubmitOutcome{SubmitOutcome::Kind::Queued, QString()};
    }
    if (!m_connectivityMonitor.isOnline()) {
        queue(item);
        m_logger.info(QStringLiteral("Queued result feedback immediately because network is offline history=") + history);
        co_return SubmitOutcome{SubmitOutcome::Kind::Queued, QString()};
    }
    const RodaLogger logger = m_logger;
    try {
        co_await send(item);
        if (self)
            self->recordSuccess(item);
        logger.info(QStringLiteral("Submitted result feedback history=") + history);
        co_return SubmitOutcome{SubmitOutcome::Kind::Submitted, QString()};
    } catch (const SubmissionError &error) {
        if (error.kind() == SubmissionError::Kind::Network) {
            if (self)
                self->queue(item);
            logger.error(QStringLiteral("Queued result feedback after network error history=") + history);
            co_return SubmitOutcome{SubmitOutcome::Kind::Queued, QString()};
        }
        if (error.kind() == SubmissionError::Kind::Unauthorized) {
            logger.error(QStringLiteral("Result feedback unauthorized history=") + history);
            co_return SubmitOutcome{SubmitOutcome::Kind::RequiresLogin, QString()};
        }
        co_return SubmitOutcome{SubmitOutcome::Kind::Failed, error.errorDescription()};
    } catch (...) {
        co_return SubmitOutcome{SubmitOutcome::Kind::Failed, OrvNetworkError::describe(std::current_exception())};
    }
}

QCoro::Task<void> ResultFeedbackManager::retryPendingIfPossible()
{
    const std::optional<QString> userID = signedInUserID();
    if (m_isRetryingPending || !m_connectivityMonitor.isOnline() || !userID)
        co_return;
    QList<PendingResultFeedbackItem> snapshot = m_pendingStore.items().values();
    if (snapshot.isEmpty())
        co_return;
    std::sort(snapshot.begin(), snapshot.end(), &sentBefore);
    m_isRetryingPending = true;
    QPointer<ResultFeedbackManager> self(this);
    for (const PendingResultFeedbackItem &item : snapshot) {
        if (!m_connectivityMonitor.isOnline() || signedInUserID() != userID)
            break;
        if (item.userID && !item.userID->isEmpty() && *item.userID != *userID)
            continue;
        const bool goOn = co_await resend(item);
        if (!self)
            co_return;
        if (!goOn)
            break;
    }
    m_isRetryingPending = false;
}

QCoro::Task<bool> ResultFeedbackManager::resend(PendingResultFeedbackItem item)
{
    item.lastAttemptAt = m_clock();
    ++item.retryCount;
    queue(item);
    const QString history = historyText(item);
    QPointer<ResultFeedbackManager> self(this);
    std::exception_ptr failure;
    try {
        co_await send(item);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure) {
        recordSuccess(item);
        m_pendingStore.remove(item.id);
        m_pendingStore.persist();
        m_logger.info(QStringLiteral("Retried result feedback successfully history=") + history);
        co_return true;
    }
    const QString description = OrvNetworkError::describe(failure);
    item.lastError = description;
    queue(item);
    try {
        std::rethrow_exception(failure);
    } catch (const SubmissionError &error) {
        if (error.kind() == SubmissionError::Kind::Unauthorized || error.kind() == SubmissionError::Kind::Network) {
            m_logger.error(QStringLiteral("Stop retrying pending feedback due to recoverable error: ") + description);
            co_return false;
        }
        m_logger.error(
            QStringLiteral("Dropped pending result feedback after terminal error history=%1 error=%2").arg(history, description));
    } catch (...) {
        m_logger.error(QStringLiteral("Dropped pending result feedback after unexpected error history=%1 error=%2")
                           .arg(history, description));
    }
    m_pendingStore.remove(item.id);
    m_pendingStore.persist();
    co_return true;
}

QCoro::Task<QMap<QString, QString>> ResultFeedbackManager::captureExtra(
    std::optional<QMap<QString, QString>> prefetchedDiagnostics)
{
    QMap<QString, QString> extra = prefetchedDiagnostics.value_or(QMap<QString, QString>());
    if (extra.isEmpty()) {
        QPointer<ResultFeedbackManager> self(this);
        try {
            extra = co_await m_networkDiagnosticsService.collectDiagnostics();
        } catch (...) {
            // The diagnostics service went away first; the feedback goes without its report.
        }
        if (!self)
            co_return extra;
    }
    const FeedbackTelemetryStore::Export telemetry = m_feedbackTelemetry.exportJSON(false, 60, 12'000);
    if (telemetry.json) {
        extra.insert(QStringLiteral("telemetry_events"), *telemetry.json);
        extra.insert(QStringLiteral("telemetry_count"), QString::number(telemetry.count));
    }
    co_return extra;
}

PendingResultFeedbackItem ResultFeedbackManager::makeItem(const Context &context, const QString &userID,
                                                          const QString &feedbackText,
                                                          const std::optional<QString> &idealResultText,
                                                          const QMap<QString, QString> &capturedExtra) const
{
    PendingResultFeedbackItem item;
    item.id = QUuid::createUuid();
    item.historyID = context.historyID;
    item.userID = userID;
    item.sessionID = context.sessionID;
    item.requestID = context.requestID;
    item.transcriptText = GraphemeText::prefix(context.transcriptText.trimmed(), transcriptLimit);
    item.feedbackText = feedbackText;
    item.idealResultText = idealResultText;
    item.appName = trimmed(context.appName);
    item.historyTimestamp = context.timestamp;
    item.createdAt = m_clock();
    item.logs = context.logs;
    item.logsText = context.logsText;
    item.capturedExtra = capturedExtra;
    return item;
}

QCoro::Task<std::optional<QString>> ResultFeedbackManager::send(const PendingResultFeedbackItem &item) const
{
    return m_feedbackService.submitFeedback(makeComment(item), 1, item.logsText, item.logs.value_or(QList<FeedbackLogEntry>()),
                                            std::nullopt, makeExtra(item), AppFeedbackService::singleTaskFeedbackSource);
}

void ResultFeedbackManager::recordSuccess(const PendingResultFeedbackItem &item)
{
    if (m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::singleTaskFeedback(trimmedNonEmpty(item.sessionID)));
    // The buffered events went out with this feedback.
    m_feedbackTelemetry.clear();
}

void ResultFeedbackManager::queue(const PendingResultFeedbackItem &item)
{
    m_pendingStore.insert(item);
    m_pendingStore.persist();
}

std::optional<QString> ResultFeedbackManager::signedInUserID() const
{
    const std::optional<UserAuthSession> session = m_authManager.currentSession();
    return session ? std::optional(session->userID) : std::nullopt;
}

QString ResultFeedbackManager::makeComment(const PendingResultFeedbackItem &item)
{
    QStringList parts{QStringLiteral("[PalvorinSession] ") + item.feedbackText,
                      QStringLiteral("转写文案：\n") + item.transcriptText};
    if (const std::optional<QString> ideal = trimmedNonEmpty(item.idealResultText))
        parts.append(QStringLiteral("用户理想转化文案：\n") + *ideal);
    return parts.join(QStringLiteral("\n\n"));
}

QMap<QString, QString> ResultFeedbackManager::makeExtra(const PendingResultFeedbackItem &item)
{
    QMap<QString, QString> extra{
        {QStringLiteral("component"), historyItemFeedbackComponent},
        {QStringLiteral("feedback_type"), QStringLiteral("single_result")},
        {QStringLiteral("history_id"), item.historyID.toString(QUuid::WithoutBraces).toLower()},
        {QStringLiteral("transcript_text"), item.transcriptText},
        {QStringLiteral("history_timestamp"), isoText(item.historyTimestamp)},
        {QStringLiteral("feedback_created_at"), isoText(item.createdAt)},
        {QStringLiteral("retry_count"), QString::number(item.retryCount)},
    };
    extra.insert(item.capturedExtra.value_or(QMap<QString, QString>()));
    const std::pair<const char *, const std::optional<QString> &> identifiers[] = {
        {"session_id", item.sessionID}, {"request_id", item.requestID}, {"app_name", item.appName}, {"user_id", item.userID}};
    for (const auto &[key, value] : identifiers) {
        if (const std::optional<QString> text = trimmedNonEmpty(value))
            extra.insert(QString::fromLatin1(key), *text);
    }
    if (item.idealResultText)
        extra.insert(QStringLiteral("ideal_result_text"), *item.idealResultText);
    if (const std::optional<QString> lastError = trimmedNonEmpty(item.lastError))
        extra.insert(QStringLiteral("last_error"), *lastError);
    extra.insert(AppEnvManager::instanceDiagnosticsFields(AppEnvManager::currentInstanceDiagnostics()));
    return extra;
}

#include "moc_ResultFeedbackManager.cpp"
