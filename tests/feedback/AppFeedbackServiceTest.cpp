#include "feedback/AppFeedbackService.h"
#include "tests/feedback/FeedbackFixture.h"
#include "tests/support/LogCapture.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/SharedCredentialStore.h"

#include "core/BundleInfo.h"
#include "core/Localization.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using devservice::DevResponse;
using Kind = AppFeedbackService::SubmissionError::Kind;

namespace {

AppFeedbackService::LogEntry logEntry()
{
    return {QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"),
            QStringLiteral("dictation"),
            QStringLiteral("title"),
            QStringLiteral("summary"),
            QStringLiteral("2025-03-01T08:15:30.123Z"),
            QStringLiteral("full text"),
            std::nullopt,
            std::nullopt,
            QStringLiteral("req-1"),
            1.5,
            2,
            std::nullopt};
}

} // namespace

class AppFeedbackServiceTest : public FeedbackServiceTest
{
protected:
    QCoro::Task<std::optional<QString>> submit(QString comment, QString source = QStringLiteral("settings_help_sheet"))
    {
        return feedbackService->submitFeedback(std::move(comment), 5, std::nullopt, {}, std::nullopt, std::nullopt,
                                               std::move(source));
    }

    QList<RecordingAnalyticsReporter::Event> submits() const { return events(QStringLiteral("feedback_submit")); }
};

TEST_F(AppFeedbackServiceTest, AReportCarriesTheTrimmedCommentTheCallersPartsAndTheClientFacts)
{
    signIn(QStringLiteral("user-1"));
    settings.update([](VozoZovurido &record) { record.updateChannel = QStringLiteral("beta"); });
    const std::optional<QString> id = testsupport::runTask(feedbackService->submitFeedback(
        QStringLiteral("  的确 slow \n"), 1, QStringLiteral("1. [..] log"), {logEntry()}, QStringLiteral("me@example.com"),
        QMap<QString, QString>{{QStringLiteral("component"), QStringLiteral("test")}}, QStringLiteral("auto_feedback")));

    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(id, QStringLiteral("fb-1"));
    EXPECT_EQ(reports().constFirst().userID, QStringLiteral("user-1"));
    const QJsonObject expected{
        {"platform", "linux"},
        {"channel", "beta"},
        {"version", appVersion()},
        {"build", appBuild()},
        {"rating", 1},
        {"message", QStringLiteral("的确 slow")},
        {"comment", QStringLiteral("的确 slow")},
        {"logs", QJsonObject{{"entries", QJsonArray{logEntry().toJson()}}}},
        {"logs_text", "1. [..] log"},
        {"contact", "me@example.com"},
        {"submitted_at", "2025-03-01T08:15:30.123Z"},
        {"user_id", "user-1"},
        {"device_id", "device-1"},
        {"extra", QJsonObject{{"component", "test"}}},
    };
    EXPECT_EQ(reports().constFirst().body, expected);
    ASSERT_EQ(submits().size(), 1);
    EXPECT_EQ(textParam(submits().constFirst().params, QStringLiteral("source")), QStringLiteral("auto_feedback"));
    EXPECT_EQ(submits().constFirst().params.value(QStringLiteral("is_success")), AnalyticsValue(true));
    EXPECT_EQ(textParam(submits().constFirst().params, QStringLiteral("error")), QStringLiteral("<absent>"));
}

TEST_F(AppFeedbackServiceTest, SignedOutWithNothingOptionalLeavesTheKeysOutAndSingleResultFeedbackIsNotCounted)
{
    testsupport::runTask(submit(QStringLiteral("hello"), AppFeedbackService::singleTaskFeedbackSource));

    ASSERT_EQ(reports().size(), 1);
    const QJsonObject body = reports().constFirst().body;
    for (const char *key : {"logs", "logs_text", "contact", "user_id", "extra"})
        EXPECT_FALSE(body.contains(QLatin1String(key))) << key;
    EXPECT_EQ(reports().constFirst().userID, QString());
    EXPECT_TRUE(submits().isEmpty());
}

TEST_F(AppFeedbackServiceTest, ABlankCommentIsRefusedBeforeAnythingIsSent)
{
    const auto error = expectError<AppFeedbackService::SubmissionError>(submit(QStringLiteral(" \n\t ")));
    EXPECT_EQ(error.kind(), Kind::EmptyComment);
    EXPECT_EQ(error.errorDescription(), localizedString(QStringLiteral("app_feedback_comment_required")));
    EXPECT_EQ(feedbackRequests(), 0);
    ASSERT_EQ(submits().size(), 1);
    EXPECT_EQ(textParam(submits().constFirst().params, QStringLiteral("error")), QStringLiteral("empty_comment"));

    expectError<AppFeedbackService::SubmissionError>(submit(QString(), AppFeedbackService::singleTaskFeedbackSource));
    EXPECT_EQ(submits().size(), 1);
}

TEST_F(AppFeedbackServiceTest, EveryFailureBecomesOneSubmissionErrorWithItsText)
{
    signIn(QStringLiteral("user-1"));
    const auto httpStatus = [](int status) { return DevResponse::json(QJsonObject(), status); };
    const auto data = [](QJsonValue value) { return DevResponse::envelope(value); };
    const struct
    {
        const char *name;
        std::function<void()> script;
        Kind kind;
        QString text;
    } cases[] = {
        {"business code 403 with a message", [this] { service().state().feedback().failNext(403, "会话失效"); },
         Kind::Unauthorized, QStringLiteral("会话失效")},
        {"HTTP 403", [&] { service().scriptNext("POST", AppFeedbackService::feedbackPath, httpStatus(403)); }, Kind::Unauthorized,
         localizedString(QStringLiteral("fission_session_expired_sign_in_again"))},
        {"HTTP 404", [&] { service().scriptNext("POST", AppFeedbackService::feedbackPath, httpStatus(404)); },
         Kind::EndpointNotFound, localizedString(QStringLiteral("networking_feedback_api_temporarily_unavailable"))},
        {"HTTP 418", [&] { service().scriptNext("POST", AppFeedbackService::feedbackPath, httpStatus(418)); }, Kind::Server,
         localizedFormat(QStringLiteral("app_feedback_submit_failed_with_code_format"), {418})},
        {"another business code", [this] { service().state().feedback().failNext(520001, "busy"); }, Kind::Server,
         QStringLiteral("busy")},
        {"a business code without a message", [this] { service().state().feedback().failNext(520001, QString()); }, Kind::Server,
         localizedFormat(QStringLiteral("networking_request_failed_with_code"), {QStringLiteral("520001")})},
        {"ok false", [this] { service().state().feedback().refuseNext(); }, Kind::Server,
         localizedString(QStringLiteral("app_feedback_submit_failed"))},
        {"no data", [&] { service().scriptNext("POST", AppFeedbackService::feedbackPath, data(QJsonValue::Null)); },
         Kind::InvalidResponse, localizedString(QStringLiteral("networking_feedback_submit_invalid_response"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype recorded = submits().size();
        c.script();
        LogCapture log;
        const auto error = expectError<AppFeedbackService::SubmissionError>(submit(QStringLiteral("hello")));
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.errorDescription(), c.text);
        ASSERT_EQ(submits().size(), recorded + 1);
        EXPECT_EQ(submits().constLast().params.value(QStringLiteral("is_success")), AnalyticsValue(false));
        EXPECT_EQ(textParam(submits().constLast().params, QStringLiteral("error")), c.text);
        const QStringList lines = log.messages(QStringLiteral("com.kesto.agent.feedback.service"));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.constLast().contains(QStringLiteral("Feedback request failed: "))) << lines.constLast().toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("Feedback endpoint not found")).size(), c.kind == Kind::EndpointNotFound ? 1 : 0);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(AppFeedbackServiceTest, AnAnswerThatDoesNotDecodeIsANetworkFailure)
{
    signIn(QStringLiteral("user-1"));
    service().scriptNext("POST", AppFeedbackService::feedbackPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("ok"), QStringLiteral("yes")}}));

    const auto error = expectError<AppFeedbackService::SubmissionError>(submit(QStringLiteral("hello")));
    EXPECT_EQ(error.kind(), Kind::Network);
    EXPECT_FALSE(error.errorDescription().isEmpty());
}

TEST_F(AppFeedbackServiceTest, AnAnswerWithoutOkIsASuccessWithoutAnId)
{
    service().scriptNext("POST", AppFeedbackService::feedbackPath, DevResponse::envelope(QJsonObject()));
    EXPECT_EQ(testsupport::runTask(submit(QStringLiteral("hello"))), std::nullopt);
    ASSERT_EQ(submits().size(), 1);
    EXPECT_EQ(submits().constFirst().params.value(QStringLiteral("is_success")), AnalyticsValue(true));
}

TEST_F(AppFeedbackServiceTest, TheDevServiceRefusesAReportOfAnotherShapeOrSender)
{
    signIn(QStringLiteral("user-1"));
    const QJsonObject valid{{"platform", "linux"},
                            {"channel", "stable"},
                            {"version", "1.0"},
                            {"build", "1"},
                            {"rating", 5},
                            {"message", "hi"},
                            {"comment", "hi"},
                            {"submitted_at", "2025-03-01T08:15:30.123Z"},
                            {"device_id", "device-1"}};
    const auto with = [&valid](const char *key, QJsonValue value) {
        QJsonObject body = valid;
        body.insert(QLatin1String(key), value);
        return body;
    };
    QJsonObject withoutDevice = valid;
    withoutDevice.remove(QStringLiteral("device_id"));
    const struct
    {
        const char *name;
        QJsonObject body;
        qint64 code;
    } cases[] = {
        {"a missing member", withoutDevice, 400},
        {"a null member", with("contact", QJsonValue::Null), 400},
        {"a mistyped rating", with("rating", "5"), 400},
        {"an extra value that is no string", with("extra", QJsonObject{{"count", 1}}), 400},
        {"logs without entries", with("logs", QJsonObject{{"entries", QJsonArray()}}), 400},
        {"another user's id", with("user_id", "user-2"), 403},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = expectError<AppHttpServiceError>(
            call(HTTPAPIRequest(AppDomainKey::asrApiKey, AppFeedbackService::feedbackPath, OrvHTTPMethod::post(), c.body)));
        EXPECT_EQ(error.serviceCode(), c.code);
    }
    EXPECT_EQ(testsupport::runTask(call(HTTPAPIRequest(AppDomainKey::asrApiKey, AppFeedbackService::feedbackPath,
                                                       OrvHTTPMethod::post(), with("user_id", "user-1"))))
                  .value(QStringLiteral("ok")),
              QJsonValue(true));

    SharedCredentialStore::replace(QStringLiteral("Bearer not-a-token"), QStringLiteral("user-1"));
    EXPECT_EQ(expectError<AppFeedbackService::SubmissionError>(submit(QStringLiteral("hello"))).kind(), Kind::Unauthorized);
    EXPECT_EQ(reports().size(), 1);
}
