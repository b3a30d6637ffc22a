// The hooks that work without the user asking: automatic feedback about the streaming
// connection, the retries of queued result feedback, and the per-user refreshes after sign-in.
#include "app/AppEnvironment.h"

#include "account/UserAuthManager.h"
#include "async/Error.h"
#include "core/FeedbackTelemetryStore.h"
#include "feedback/AppFeedbackService.h"
#include "feedback/AutoFeedbackTracker.h"
#include "feedback/PendingResultFeedbackStore.h"
#include "feedback/ResultFeedbackManager.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "personas/UserPreferenceCoordinator.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkDiagnosticsService.h"
#include "services/NetworkMode.h"
#include "services/NetworkSelector.h"

#include <QPointer>

namespace {

// Diagnostics leave the machine only with the user's consent to the agreements.
bool mayReport(const UserAuthManager &auth, const char *report)
{
    if (auth.hasAcceptedUserAgreements())
        return true;
    RodaLogger(QStringLiteral("auto.feedback"))
        .info(QStringLiteral("%1 skipped: the user agreements are not accepted").arg(QLatin1String(report)));
    return false;
}

constexpr int telemetryExportLimit = 60;
constexpr int telemetryExportMaxBytes = 12000;

RodaLogger autoFeedbackLogger()
{
    return RodaLogger(QStringLiteral("auto.feedback"));
}

} // namespace

void AppEnvironment::installAutoFeedbackHandler()
{
    QPointer<AppEnvironment> self(this);
    // The tracker calls its handler on the main thread.
    autoFeedbackTracker->setFeedbackHandler([self]() -> QCoro::Task<void> {
        if (self)
            self->startAutomaticReport([self] { return self->submitSilentFeedback(); });
        co_return;
    });
}

// Kept while it runs, so that it belongs to this environment's work.
void AppEnvironment::startAutomaticReport(std::function<QCoro::Task<void>()> report)
{
    std::erase_if(m_automaticReports, [](const async::TaskHandle<> &task) { return !task.isActive(); });
    m_automaticReports.push_back(
        async::TaskHandle<>([report = std::move(report)](async::CancellationToken) { return report(); }));
}

// Diagnostics, route, network state and telemetry, read when the report is made.
QCoro::Task<AppEnvironment::AutomaticReport> AppEnvironment::collectAutomaticReport(QString trigger)
{
    QPointer<AppEnvironment> self(this);
    QMap<QString, QString> diagnostics = co_await networkDiagnosticsService->collectDiagnostics();
    AutomaticReport report;
    if (!self)
        co_return report;
    report.extra = std::move(diagnostics);
    report.route = rawValue(NetworkSelector::shared().currentMode());
    report.status = connectivityMonitor->statusDescription();
    report.extra.insert(QStringLiteral("component"), QStringLiteral("auto_feedback"));
    report.extra.insert(QStringLiteral("trigger"), trigger);
    report.extra.insert(QStringLiteral("networkMode"), report.route);
    report.extra.insert(QStringLiteral("networkStatus"), report.status);
    report.telemetryMark = feedbackTelemetry->recordedCount();
    const FeedbackTelemetryStore::Export telemetry = feedbackTelemetry->exportJSON(false, telemetryExportLimit,
                                                                                   telemetryExportMaxBytes);
    if (telemetry.json) {
        report.extra.insert(QStringLiteral("telemetry_events"), *telemetry.json);
        report.extra.insert(QStringLiteral("telemetry_count"), QString::number(telemetry.count));
    }
    co_return report;
}

// After repeated failures of the service's connections. A successful report drops the telemetry
// it carried; what was recorded while it was being sent stays for the next one.
QCoro::Task<void> AppEnvironment::submitSilentFeedback()
{
    QPointer<AppEnvironment> self(this);
    autoFeedbackLogger().info(QStringLiteral("Triggering silent auto feedback due to repeated WS failures"));
    if (!mayReport(*authManager, "Silent auto feedback"))
        co_return;
    const AutomaticReport report = co_await collectAutomaticReport(QStringLiteral("ws_failure_threshold"));
    if (!self)
        co_return;
    const QString comment = QStringLiteral("[自动反馈] WebSocket 网络异常频繁 | mode=%1 status=%2")
                                .arg(report.route, report.status);
    try {
        QCoro::Task<std::optional<QString>> sending = feedbackService->submitFeedback(
            comment, 1, std::nullopt, QList<AppFeedbackService::LogEntry>(), std::nullopt, report.extra,
            QStringLiteral("auto_feedback"));
        co_await sending;
        if (self)
            self->feedbackTelemetry->removeEventsRecordedBefore(report.telemetryMark);
        autoFeedbackLogger().info(QStringLiteral("Silent auto feedback submitted successfully"));
    } catch (...) {
        autoFeedbackLogger().error(QStringLiteral("Silent auto feedback failed: ")
                                   + async::describeError(std::current_exception()));
    }
}

// When a streaming socket cannot be opened; at most one per cool-down, counted from the attempt.
QCoro::Task<void> AppEnvironment::submitImmediateWSFeedback(QString reason, std::optional<QString> sessionID,
                                                            std::optional<QString> requestID)
{
    QPointer<AppEnvironment> self(this);
    const double now = m_scheduler->now();
    if (m_lastImmediateFeedbackAt && now - *m_lastImmediateFeedbackAt < immediateFeedbackCooldown) {
        autoFeedbackLogger().info(QStringLiteral("Immediate WS feedback skipped due to cooldown"));
        co_return;
    }
    m_lastImmediateFeedbackAt = now;
    if (!mayReport(*authManager, "Immediate WS feedback"))
        co_return;
    AutomaticReport report = co_await collectAutomaticReport(QStringLiteral("ws_connect_failed"));
    if (!self)
        co_return;
    QStringList details{QStringLiteral("mode=") + report.route, QStringLiteral("status=") + report.status};
    if (sessionID) {
        report.extra.insert(QStringLiteral("session_id"), *sessionID);
        details.append(QStringLiteral("session=") + *sessionID);
    }
    if (requestID) {
        report.extra.insert(QStringLiteral("request_id"), *requestID);
        details.append(QStringLiteral("request=") + *requestID);
    }
    const QString comment = QStringLiteral("[自动反馈] WS 建联失败 | reason=%1 | %2").arg(reason, details.join(QLatin1Char(' ')));
    try {
        QCoro::Task<std::optional<QString>> sending = feedbackService->submitFeedback(
            comment, 1, std::nullopt, QList<AppFeedbackService::LogEntry>(), std::nullopt, report.extra,
            QStringLiteral("auto_feedback_ws_connect_failed"));
        co_await sending;
        autoFeedbackLogger().info(QStringLiteral("Immediate WS feedback submitted successfully"));
    } catch (...) {
        autoFeedbackLogger().error(QStringLiteral("Immediate WS feedback failed: ")
                                   + async::describeError(std::current_exception()));
    }
}

void AppEnvironment::startPendingFeedbackRetry()
{
    QPointer<AppEnvironment> self(this);
    m_pendingFeedbackRetry = async::TaskHandle<>([self](async::CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->resultFeedbackManager->retryPendingIfPossible();
    });
}

void AppEnvironment::retryPendingResultFeedbackOnActivationIfNeeded()
{
    if (pendingResultFeedbackStore->items().isEmpty() || !connectivityMonitor->isOnline())
        return;
    const double now = m_scheduler->now();
    if (m_lastPendingFeedbackActivationRetryAt
        && now - *m_lastPendingFeedbackActivationRetryAt < pendingFeedbackActivationRetryCooldown)
        return;
    m_lastPendingFeedbackActivationRetryAt = now;
    logger.info(QStringLiteral("App activated with pending result feedback; retrying pending queue"));
    startPendingFeedbackRetry();
}

// After a dictation: the status, then the wallets, whose points the sidebar shows.
void AppEnvironment::startReferralRefreshAfterDictation()
{
    QPointer<AppEnvironment> self(this);
    m_referralRefresh = async::TaskHandle<>([self](async::CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->fissionStore->refreshStatus(false);
        if (self)
            co_await self->fissionStore->refreshWallets();
    });
}

// The referral status, banners and wallets and the hot words, all at once; the hot-word result
// is not used.
QCoro::Task<void> AppEnvironment::refreshUserScopedData()
{
    QCoro::Task<void> fission = FissionDashboardActions::refreshFissionData(*fissionStore, true);
    QCoro::Task<OrvResult<QStringList>> hotwords = userPreferences->refreshHotwords();
    co_await fission;
    co_await hotwords;
}
