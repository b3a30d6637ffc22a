#pragma once

#include "feedback/PendingResultFeedbackItem.h"
#include "usage/FeedbackLogEntry.h"
#include "usage/ResultFeedbackContext.h"

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppFeedbackService;
class ConnectivityMonitor;
class FeedbackTelemetryStore;
class NetworkDiagnosticsService;
class PendingResultFeedbackStore;
class UsageAnalyticsService;
class UserSessionProviding;

// Sends the user's feedback on one dictation result, with the transcript, the recent history as
// logs, network diagnostics, recent telemetry and the running-copy facts. Feedback that cannot go
// out because the network is down, or that fails for the network, is queued on disk and sent
// again by a resend pass; a pass sends only the signed-in user's items (and those of nobody),
// oldest first, and stops at the first failure that a later pass may get past, or when the
// signed-in user changes. An item never goes out under an account other than its writer's.
//
// Main thread only. The collaborators must outlive the manager; work still waiting when the
// manager goes ends there.
class ResultFeedbackManager : public QObject
{
    Q_OBJECT

public:
    // The history record the feedback is about, with the recent history as logs.
    using Context = ResultFeedbackContext;
    using Clock = std::function<QDateTime()>;

    struct SubmitOutcome
    {
        enum class Kind {
            Submitted,     // accepted by the service
            Queued,        // kept for a later resend
            RequiresLogin, // nothing kept: nobody signed in, or the service refused the session
            Failed,        // nothing kept; `message` says why
        };

        Kind kind = Kind::Submitted;
        QString message;

        friend bool operator==(const SubmitOutcome &, const SubmitOutcome &) = default;
    };

    static constexpr qsizetype transcriptLimit = 1'600; // characters

    // `analyticsService` may be null.
    ResultFeedbackManager(AppFeedbackService &feedbackService, PendingResultFeedbackStore &pendingStore,
                          const UserSessionProviding &authManager, const ConnectivityMonitor &connectivityMonitor,
                          const NetworkDiagnosticsService &networkDiagnosticsService, FeedbackTelemetryStore &feedbackTelemetry,
                          std::shared_ptr<UsageAnalyticsService> analyticsService, RodaLogger logger,
                          Clock clock = &QDateTime::currentDateTimeUtc, QObject *parent = nullptr);
    ~ResultFeedbackManager() override;

    // Never throws. Diagnostics given and not empty are used as they are; otherwise they are
    // collected first.
    QCoro::Task<SubmitOutcome> submit(Context context, QString feedbackText, std::optional<QString> idealResultText,
                                      std::optional<QMap<QString, QString>> prefetchedDiagnostics);

    // One resend pass, when online and signed in and no pass runs yet; a call during a pass
    // returns at once. Never throws.
    QCoro::Task<void> retryPendingIfPossible();

    bool isRetryingPending() const { return m_isRetryingPending; }

    // The text and extra fields one item is sent with.
    static QString makeComment(const PendingResultFeedbackItem &item);
    static QMap<QString, QString> makeExtra(const PendingResultFeedbackItem &item);

private:
    QCoro::Task<QMap<QString, QString>> captureExtra(std::optional<QMap<QString, QString>> prefetchedDiagnostics);
    // The item keeps `userID`, the user who wrote it, and is sent only while that user is signed in.
    PendingResultFeedbackItem makeItem(const Context &context, const QString &userID, const QString &feedbackText,
                                       const std::optional<QString> &idealResultText,
                                       const QMap<QString, QString> &capturedExtra) const;
    // The item's request; touches nothing of the manager once started.
    QCoro::Task<std::optional<QString>> send(const PendingResultFeedbackItem &item) const;
    void recordSuccess(const PendingResultFeedbackItem &item);
    void queue(const PendingResultFeedbackItem &item);
    // Handles one item of a pass; false when the pass ends here.
    QCoro::Task<bool> resend(PendingResultFeedbackItem item);
    std::optional<QString> signedInUserID() const;

    AppFeedbackService &m_feedbackService;
    PendingResultFeedbackStore &m_pendingStore;
    const UserSessionProviding &m_authManager;
    const ConnectivityMonitor &m_connectivityMonitor;
    const NetworkDiagnosticsService &m_networkDiagnosticsService;
    FeedbackTelemetryStore &m_feedbackTelemetry;
    const std::shared_ptr<UsageAnalyticsService> m_analyticsService;
    const RodaLogger m_logger;
    const Clock m_clock;
    bool m_isRetryingPending = false;
};
