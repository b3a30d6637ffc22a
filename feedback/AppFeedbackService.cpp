#include "feedback/AppFeedbackService.h"

#include "account/UserSessionProviding.h"
#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/JsonMembers.h"

#include "core/BundleInfo.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"

#include "orv/OrvNetworkError.h"

#include <QJsonArray>

namespace {

const QString errorDomain = QStringLiteral("AppFeedbackService.SubmissionError");

QString messageOr(const std::optional<QString> &message, const char *key)
{
    return message && !message->isEmpty() ? *message : localizedString(QString::fromLatin1(key));
}

// The "data" of the answer; a member of another type fails the whole answer.
struct ResponsePayload
{
    std::optional<bool> ok;
    std::optional<QString> feedbackId;

    static ResponsePayload fromJson(const QJsonValue &json)
    {
        const QJsonObject object = JsonMembers::object(json, QStringLiteral("The feedback answer"));
        return {JsonMembers::optionalBool(object, QStringLiteral("ok")),
                JsonMembers::optionalText(object, QStringLiteral("feedback_id"))};
    }
};

QJsonObject textMap(const QMap<QString, QString> &map)
{
    QJsonObject json;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// What the outcome of one submission needs once the request is under way: copies, so that
// nothing of the service is touched after the wait.
struct Outcome
{
    RodaLogger logger;
    std::shared_ptr<UsageAnalyticsService> analytics;
    QString source;

    void record(bool success, const std::optional<QString> &error) const
    {
        if (analytics && source != AppFeedbackService::singleTaskFeedbackSource)
            analytics->track(UsageAnalyticsEvent::feedbackSubmit(source, success, error));
    }

    // Logs the caught failure, records it and rethrows it, mapped where it is the request
    // layer's or the library's.
    [[noreturn]] void fail(const std::exception_ptr &failure) const
    {
        const std::optional<AppFeedbackService::SubmissionError> mapped = AppFeedbackService::mapSubmissionError(failure, logger);
        logger.error(QStringLiteral("Feedback request failed: ") + OrvNetworkError::describe(failure));
        record(false, mapped ? mapped->errorDescription() : OrvNetworkError::describe(failure));
        if (mapped)
            throw *mapped;
        std::rethrow_exception(failure);
    }
};

AppFeedbackService::SubmissionError mapServiceError(const AppHttpServiceError &error)
{
    using SubmissionError = AppFeedbackService::SubmissionError;
    switch (error.kind()) {
    case AppHttpServiceError::Kind::RequestFailed:
        return SubmissionError::server(error.message().value_or(QString()));
    case AppHttpServiceError::Kind::ServiceError:
        if (AppFeedbackService::unauthorizedCodes.contains(error.serviceCode()))
            return SubmissionError::unauthorized(error.message());
        return SubmissionError::server(error.message().value_or(error.localizedDescription()));
    case AppHttpServiceError::Kind::InvalidResponse:
        break;
    }
    return SubmissionError::invalidResponse();
}

AppFeedbackService::SubmissionError mapNetworkError(const OrvNetworkError &error, const RodaLogger &logger)
{
    using SubmissionError = AppFeedbackService::SubmissionError;
    if (error.kind() != OrvNetworkError::Kind::StatusCode)
        return SubmissionError::network(error.localizedDescription());
    const qint64 status = error.httpStatusCode();
    if (status == 404) {
        logger.error(QStringLiteral("Feedback endpoint not found"));
        return SubmissionError::endpointNotFound();
    }
    if (AppFeedbackService::unauthorizedCodes.contains(status))
        return SubmissionError::unauthorized(std::nullopt);
    return SubmissionError::server(localizedFormat(QStringLiteral("app_feedback_submit_failed_with_code_format"), {status}));
}

} // namespace

AppFeedbackService::SubmissionError::SubmissionError(Kind kind, const QString &description)
    : async::Error(errorDomain, int(kind), description)
    , m_kind(kind)
{
}

AppFeedbackService::SubmissionError::~SubmissionError() = default;

AppFeedbackService::SubmissionError AppFeedbackService::SubmissionError::unauthorized(const std::optional<QString> &message)
{
    return {Kind::Unauthorized, messageOr(message, "fission_session_expired_sign_in_again")};
}

AppFeedbackService::SubmissionError AppFeedbackService::SubmissionError::network(const std::optional<QString> &message)
{
    return {Kind::Network, messageOr(message, "app_feedback_submit_network_unavailable")};
}

AppFeedbackService::SubmissionError AppFeedbackService::SubmissionError::server(const QString &message)
{
    return {Kind::Server, message};
}

AppFeedbackService::SubmissionError AppFeedbackService::SubmissionError::emptyComment()
{
    return {Kind::EmptyComment, localizedString(QStringLiteral("app_feedback_comment_required"))};
}

AppFeedbackService::SubmissionError AppFeedbackService::SubmissionError::invalidResponse()
{
    return {Kind::InvalidResponse, localizedString(QStringLiteral("networking_feedback_submit_invalid_response"))};
}

AppFeedbackService::SubmissionError AppFeedbackService::SubmissionError::endpointNotFound()
{
    return {Kind::EndpointNotFound, localizedString(QStringLiteral("networking_feedback_api_temporarily_unavailable"))};
}

AppFeedbackService::AppFeedbackService(const UserSessionProviding &authManager, const SettingsStore &settingsStore,
                                       QString deviceID, RodaLogger logger,
                                       std::shared_ptr<UsageAnalyticsService> analyticsService, Clock clock)
    : m_authManager(authManager)
    , m_settingsStore(settingsStore)
    , m_deviceID(std::move(deviceID))
    , m_logger(std::move(logger))
    , m_analyticsService(std::move(analyticsService))
    , m_clock(std::move(clock))
{
}

QCoro::Task<std::optional<QString>> AppFeedbackService::submitFeedback(QString comment, qint64 rating,
                                                                       std::optional<QString> logsText, QList<LogEntry> logs,
                                                                       std::optional<QString> contact,
                                                                       std::optional<QMap<QString, QString>> extra,
                                                                       QString source) const
{
    const Outcome outcome{m_logger, m_analyticsService, std::move(source)};
    const QString trimmed = comment.trimmed();
    if (trimmed.isEmpty()) {
        outcome.record(false, QStringLiteral("empty_comment"));
        throw SubmissionError::emptyComment();
    }
    HTTPAPIRequest request(AppDomainKey::asrApiKey, feedbackPath, OrvHTTPMethod::post(),
                           requestBody(trimmed, rating, logsText, logs, contact, extra), AppJSONDecoderStrategy::useDefaultKeys);
    std::exception_ptr failure;
    try {
        const ResponsePayload response = co_await AppNetworkService::sendRequest<ResponsePayload>(std::move(request));
        if (response.ok == false)
            throw SubmissionError::server(localizedString(QStringLiteral("app_feedback_submit_failed")));
        outcome.record(true, std::nullopt);
        co_return response.feedbackId;
    } catch (...) {
        failure = std::current_exception();
    }
    outcome.fail(failure);
}

std::optional<AppFeedbackService::SubmissionError> AppFeedbackService::mapSubmissionError(const std::exception_ptr &failure,
                                                                                          const RodaLogger &logger)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppHttpServiceError &error) {
        return mapServiceError(error);
    } catch (const OrvNetworkError &error) {
        if (!error.isCancellation())
            return mapNetworkError(error, logger);
    } catch (...) {
    }
    return std::nullopt;
}

QJsonObject AppFeedbackService::requestBody(const QString &comment, qint64 rating, const std::optional<QString> &logsText,
                                            const QList<LogEntry> &logs, const std::optional<QString> &contact,
                                            const std::optional<QMap<QString, QString>> &extra) const
{
    QJsonObject body{{QStringLiteral("platform"), appPlatform()},
                     {QStringLiteral("channel"), m_settingsStore.settings().updateChannel},
                     {QStringLiteral("version"), appVersion()},
                     {QStringLiteral("build"), appBuild()},
                     {QStringLiteral("rating"), rating},
                     {QStringLiteral("message"), comment},
                     {QStringLiteral("comment"), comment},
                     {QStringLiteral("submitted_at"), m_clock().toUTC().toString(Qt::ISODateWithMs)},
                     {QStringLiteral("device_id"), m_deviceID}};
    if (!logs.isEmpty()) {
        QJsonArray entries;
        for (const LogEntry &entry : logs)
            entries.append(entry.toJson());
        body.insert(QStringLiteral("logs"), QJsonObject{{QStringLiteral("entries"), entries}});
    }
    if (logsText)
        body.insert(QStringLiteral("logs_text"), *logsText);
    if (contact)
        body.insert(QStringLiteral("contact"), *contact);
    if (const std::optional<UserAuthSession> session = m_authManager.currentSession())
        body.insert(QStringLiteral("user_id"), session->userID);
    if (extra)
        body.insert(QStringLiteral("extra"), textMap(*extra));
    return body;
}
