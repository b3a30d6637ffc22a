#pragma once

#include "usage/FeedbackLogEntry.h"

#include "core/RodaLogger.h"

#include "async/Error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class SettingsStore;
class UsageAnalyticsService;
class UserSessionProviding;

// Sends one feedback report to the service: the user's comment and rating, optional logs (as
// records and as text), an optional contact and free-form extra fields, with the client facts
// (platform, channel, version, build, time, signed-in user, device) filled in here. Every
// failure reaches the caller as one SubmissionError whose text can be shown to the user; nothing
// is retried or kept. Records "feedback_submit" for every sender but single-result feedback,
// which has an event of its own.
//
// Holds no changing state: any number of submissions may run at once. Call and await on the main
// thread; the session provider and the settings store must outlive the service.
class AppFeedbackService
{
public:
    using LogEntry = FeedbackLogEntry;
    using Clock = std::function<QDateTime()>;

    class SubmissionError : public async::Error
    {
    public:
        enum class Kind {
            Unauthorized,
            Network,
            Server,
            EmptyComment,
            InvalidResponse,
            EndpointNotFound,
        };

        // The text is the message when one is given and not empty, else the kind's own text.
        static SubmissionError unauthorized(const std::optional<QString> &message);
        static SubmissionError network(const std::optional<QString> &message);
        // The text is the message, even an empty one.
        static SubmissionError server(const QString &message);
        static SubmissionError emptyComment();
        static SubmissionError invalidResponse();
        static SubmissionError endpointNotFound();
        ~SubmissionError() override;

        Kind kind() const { return m_kind; }
        QString errorDescription() const { return localizedDescription(); }

    private:
        SubmissionError(Kind kind, const QString &description);

        Kind m_kind;
    };

    static inline const QString feedbackPath = QStringLiteral("/userapi/v1/app/feedback");
    // The sender whose outcomes are not recorded as "feedback_submit".
    static inline const QString singleTaskFeedbackSource = QStringLiteral("history_item_feedback");
    // Business codes and HTTP statuses that mean the session is not accepted.
    static inline const QSet<qint64> unauthorizedCodes{401, 403, 400000};

    // `analyticsService` may be null: then nothing is recorded.
    AppFeedbackService(const UserSessionProviding &authManager, const SettingsStore &settingsStore, QString deviceID,
                       RodaLogger logger, std::shared_ptr<UsageAnalyticsService> analyticsService,
                       Clock clock = &QDateTime::currentDateTimeUtc);

    // The server's "feedback_id", absent when it sent none. Throws SubmissionError, or any other
    // error that is neither the request layer's nor the networking library's unchanged (a
    // cancellation among them). A comment that is empty once trimmed is refused before sending.
    QCoro::Task<std::optional<QString>> submitFeedback(QString comment, qint64 rating, std::optional<QString> logsText,
                                                       QList<LogEntry> logs, std::optional<QString> contact,
                                                       std::optional<QMap<QString, QString>> extra, QString source) const;

    // The SubmissionError for a failure of the request layer (AppHttpServiceError) or of the
    // networking library (OrvNetworkError other than a cancellation); nothing for any other
    // failure. An HTTP 404 is logged as a missing endpoint.
    static std::optional<SubmissionError> mapSubmissionError(const std::exception_ptr &failure, const RodaLogger &logger);

private:
    QJsonObject requestBody(const QString &comment, qint64 rating, const std::optional<QString> &logsText,
                            const QList<LogEntry> &logs, const std::optional<QString> &contact,
                            const std::optional<QMap<QString, QString>> &extra) const;

    const UserSessionProviding &m_authManager;
    const SettingsStore &m_settingsStore;
    const QString m_deviceID;
    const RodaLogger m_logger;
    const std::shared_ptr<UsageAnalyticsService> m_analyticsService;
    const Clock m_clock;
};
