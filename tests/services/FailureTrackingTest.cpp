#include "services/AppDomainKey.h"
#include "services/AppNetworkFailureTrackingInterceptor.h"
#include "services/HTTPAPIRequest.h"
#include "services/StorageUploadClient.h"
#include "services/StorageUploadError.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/StdoutCapture.h"

#include "orv/OrvHTTPClientError.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvURLError.h"

#include <QUrl>

namespace {

const QString apm = QStringLiteral("apm");

struct Attempt
{
    std::optional<QByteArray> body;
    std::optional<qint64> status;
    std::exception_ptr error;
};

std::shared_ptr<const OrvNetworkRequest> historyRequest(std::optional<OrvHTTPHeaders> headers = std::nullopt,
                                                        OrvDomainKey key = AppDomainKey::asrApiKey)
{
    return std::make_shared<HTTPAPIRequest>(std::move(key), QStringLiteral("/agent-asr/history?cursor=abc&limit=50"),
                                            OrvHTTPMethod::get(), QJsonObject(), std::nullopt, std::move(headers));
}

std::exception_ptr transportFailure(const QString &description)
{
    return std::make_exception_ptr(OrvHTTPClientError::sessionTaskFailed(
        std::make_exception_ptr(OrvURLError(OrvURLError::Code::CannotConnectToHost, description))));
}

} // namespace

class FailureTrackingTest : public RequestLayerTest
{
protected:
    // Runs the interceptor on one attempt; the parameters of the event it recorded, if any.
    std::optional<AnalyticsParams> judge(const Attempt &attempt,
                                         std::shared_ptr<const OrvNetworkRequest> request = historyRequest())
    {
        AppNetworkFailureTrackingInterceptor interceptor(analytics, 2048);
        const qsizetype before = events(apm).size();
        std::optional<OrvHTTPResponse> response;
        if (attempt.status)
            response = OrvHTTPResponse{std::nullopt, *attempt.status, {}};
        const OrvInterceptResult verdict = testsupport::runTask(
            interceptor.intercept(attempt.body, response, attempt.error, request));
        EXPECT_EQ(verdict.kind(), OrvInterceptResult::Kind::Proceed);
        const auto recorded = events(apm);
        EXPECT_LE(recorded.size() - before, 1);
        return recorded.size() > before ? std::optional(recorded.last().params) : std::nullopt;
    }
};

TEST_F(FailureTrackingTest, EachFailedAttemptIsDescribedAndSuccessesAreNot)
{
    using Expected = QMap<QString, QString>;
    struct Case
    {
        const char *name;
        Attempt attempt;
        std::optional<Expected> expected; // none: no event
    };
    const std::exception_ptr refused = transportFailure(QStringLiteral("Connection refused"));
    const QList<Case> cases = {
        {"code 0 with data", {R"({"code":0,"data":{}})", 200, nullptr}, std::nullopt},
        {"code 0 as text", {R"({"code":"0"})", 200, nullptr}, std::nullopt},
        {"expired token with a padded message",
         {R"({"code":410000,"message":"  word  "})", 200, nullptr},
         Expected{{"sub_event", "network_request_business_failure"},
                  {"status_code", "200"},
                  {"error", "HTTP 200"},
                  {"code", "410000"},
                  {"msg", "word"}}},
        {"code 200",
         {R"({"code":200})", 200, nullptr},
         Expected{{"sub_event", "network_request_failure"}, {"code", "200"}, {"msg", "<absent>"}}},
        {"blank message",
         {R"({"code":5,"message":"   "})", 200, nullptr},
         Expected{{"sub_event", "network_request_failure"}, {"code", "5"}, {"msg", "<absent>"}}},
        {"404 without body",
         {std::nullopt, 404, nullptr},
         Expected{{"status_code", "404"}, {"error", "HTTP 404"}, {"trace", ""}, {"code", "<absent>"}}},
        {"no response at all",
         {std::nullopt, std::nullopt, refused},
         Expected{{"status_code", "nil"}, {"error", OrvNetworkError::describe(refused)}, {"code", "<absent>"}}},
        {"500 that is not JSON", {"<html>oops</html>", 500, nullptr}, Expected{{"code", "<absent>"}, {"msg", "<absent>"}}},
        {"msg without message", {R"({"code":1,"msg":"text"})", 200, nullptr}, Expected{{"msg", "text"}}},
        {"message that is not text", {R"({"code":1,"message":7,"msg":"text"})", 200, nullptr}, Expected{{"msg", "text"}}},
        {"trace kept as it is", {R"({"code":1,"trace":" t r "})", 200, nullptr}, Expected{{"trace", " t r "}}},
        {"code with a sign", {R"({"code":"+12"})", 200, nullptr}, Expected{{"code", "12"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AnalyticsParams> params = judge(c.attempt);
        ASSERT_EQ(params.has_value(), c.expected.has_value());
        if (!params)
            continue;
        for (auto expected = c.expected->cbegin(); expected != c.expected->cend(); ++expected)
            EXPECT_EQ(textParam(*params, expected.key()), expected.value()) << expected.key().toStdString();
        EXPECT_EQ(textParam(*params, QStringLiteral("method")), QStringLiteral("GET"));
        EXPECT_EQ(textParam(*params, QStringLiteral("env")), QStringLiteral("开发环境(local)"));
        EXPECT_EQ(textParam(*params, QStringLiteral("product")), QStringLiteral("palvorin"));
    }
}

TEST_F(FailureTrackingTest, URLsLeaveWithoutTheirQueryAndCredentialsWithoutTheirValue)
{
    const QString base = url(QString()).toString(QUrl::StripTrailingSlash);
    OrvHTTPHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer secret-token")},
                           {QStringLiteral("Cookie"), QStringLiteral("session=secret")},
                           {QStringLiteral("X-Request-Id"), QStringLiteral("req-1")},
                           {QStringLiteral("x-amz-security-token"), QStringLiteral("secret")},
                           {QStringLiteral("Content-Type"), QStringLiteral("audio/wav")}};
    const auto params = judge(
        {std::nullopt, std::nullopt,
         transportFailure(QStringLiteral("Error transferring https://store.example/o?X-Sig=secret - server replied"))},
        historyRequest(headers));
    ASSERT_TRUE(params);
    EXPECT_EQ(textParam(*params, QStringLiteral("url")), base + QStringLiteral("/agent-asr/history"));
    EXPECT_EQ(textParam(*params, QStringLiteral("path")), QStringLiteral("/agent-asr/history"));
    EXPECT_TRUE(textParam(*params, QStringLiteral("error"))
                    .endsWith(QStringLiteral("Error transferring https://store.example/o - server replied")))
        << textParam(*params, QStringLiteral("error")).toStdString();
    EXPECT_EQ(textParam(*params, QStringLiteral("request_id")), QStringLiteral("req-1"));
    EXPECT_EQ(textParam(*params, QStringLiteral("headers")),
              QStringLiteral("Authorization: <redacted>\nContent-Type: audio/wav\nCookie: <redacted>\nX-Request-Id: req-1\n"
                             "x-amz-security-token: <redacted>"));
    for (auto param = params->cbegin(); param != params->cend(); ++param)
        EXPECT_FALSE(textParam(*params, param.key()).contains(QStringLiteral("secret"))) << param.key().toStdString();
}

TEST_F(FailureTrackingTest, TheHeaderListIsCappedAndUnknownDomainsGiveThePath)
{
    const QString longValue(3000, QLatin1Char('v'));
    const auto capped = judge({std::nullopt, 500, nullptr},
                              historyRequest(OrvHTTPHeaders{{QStringLiteral("X-Long"), longValue}}));
    ASSERT_TRUE(capped);
    const QString summary = textParam(*capped, QStringLiteral("headers"));
    EXPECT_EQ(summary, (QStringLiteral("X-Long: ") + longValue).left(2048) + QStringLiteral("…(truncated)"));

    for (const OrvDomainKey &key : {OrvDomainKey(), OrvDomainKey(QStringLiteral("unknownKey"))}) {
        SCOPED_TRACE(key.rawValue().toStdString());
        const auto params = judge({std::nullopt, 500, nullptr}, historyRequest(std::nullopt, key));
        ASSERT_TRUE(params);
        EXPECT_EQ(textParam(*params, QStringLiteral("url")), QStringLiteral("/agent-asr/history"));
        EXPECT_EQ(textParam(*params, QStringLiteral("headers")), QStringLiteral("<absent>"));
    }
}

TEST_F(FailureTrackingTest, WithoutAnAnalyticsServiceNothingIsRecorded)
{
    AppNetworkFailureTrackingInterceptor interceptor(nullptr, 2048);
    const OrvInterceptResult verdict = testsupport::runTask(
        interceptor.intercept(QByteArray(R"({"code":1})"), OrvHTTPResponse{std::nullopt, 500, {}}, nullptr, historyRequest()));
    EXPECT_EQ(verdict.kind(), OrvInterceptResult::Kind::Proceed);
    EXPECT_TRUE(events(apm).isEmpty());
}

TEST_F(FailureTrackingTest, ARefusedPresignedUploadIsReportedWithoutItsSignature)
{
    StorageUploadCredentials credentials{QStringLiteral("PUT"),
                                         url(QStringLiteral("/storage/objects/nothing?signature=secret-sig")),
                                         {},
                                         QStringLiteral("batch/x.wav"),
                                         QDateTime::currentDateTimeUtc()};
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<StorageUploadError>(
        StorageUploadClient(RodaLogger(QStringLiteral("test"))).upload("x", credentials));
    quiet.reset();
    EXPECT_EQ(error.code(), 404);
    const auto recorded = events(apm);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(textParam(recorded[0].params, QStringLiteral("url")), url(QStringLiteral("/storage/objects/nothing")).toString());
    EXPECT_EQ(textParam(recorded[0].params, QStringLiteral("method")), QStringLiteral("PUT"));
    EXPECT_EQ(textParam(recorded[0].params, QStringLiteral("status_code")), QStringLiteral("404"));
}
