#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"

#include "orv/OrvBasicRequest.h"
#include "orv/OrvBusinessStatusInterceptor.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvResponseLoggingInterceptor.h"
#include "orv/OrvTokenExpiredInterceptor.h"

namespace {

std::shared_ptr<const OrvNetworkRequest> requestWithCommonHeaders(bool on)
{
    OrvRequestBuilder builder = OrvRequestBuilder::get("api", "/p");
    builder.setRequiresCommonHeaders(on);
    return std::make_shared<OrvBasicRequest>(builder.build());
}

OrvInterceptResult judge(OrvResponseInterceptor &interceptor, std::optional<QByteArray> body, bool common = true,
                         std::exception_ptr error = {})
{
    return testsupport::runTask(
        interceptor.intercept(std::move(body), std::nullopt, std::move(error), requestWithCommonHeaders(common)));
}

std::exception_ptr retried(OrvResponseInterceptor &interceptor)
{
    auto pending = std::make_shared<std::optional<std::exception_ptr>>();
    interceptor.handleRetry(requestWithCommonHeaders(true), std::nullopt,
                            [pending](std::exception_ptr error) { *pending = error; });
    EXPECT_TRUE(testsupport::waitFor([&] { return pending->has_value(); })) << "the completion was called";
    return pending->value_or(nullptr);
}

class HandlerError : public std::runtime_error
{
public:
    HandlerError()
        : std::runtime_error("handler failed")
    {
    }
};

QCoro::Task<void> succeed()
{
    co_return;
}

QCoro::Task<void> fail()
{
    throw HandlerError();
    co_return;
}

using Verdict = OrvInterceptResult::Kind;

OrvBusinessStatusInterceptor business(std::optional<QString> keyPath, OrvBusinessStatusInterceptor::Handler refreshHandler = {},
                                      OrvBusinessStatusInterceptor::Handler accessHandler = {})
{
    return OrvBusinessStatusInterceptor(std::move(keyPath), {0}, {410000}, std::move(accessHandler), {400000, 410001},
                                        std::move(refreshHandler));
}

} // namespace

TEST(BusinessStatusInterceptorTest, BodiesWithoutAUsableCodeProceed)
{
    OrvBusinessStatusInterceptor interceptor = business(QStringLiteral("code"));
    StdoutCapture output;
    for (const std::optional<QByteArray> &body :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional<QByteArray>("plain"),
          std::optional<QByteArray>("[1,2]"), std::optional<QByteArray>(R"({"code":"410000"})"),
          std::optional<QByteArray>(R"({"code":0})"), std::optional<QByteArray>(R"({"code":123})"),
          std::optional<QByteArray>(R"({"code":410000.5})")}) {
        SCOPED_TRACE(body.value_or("(none)").constData());
        EXPECT_EQ(judge(interceptor, body).kind(), Verdict::Proceed);
    }
    EXPECT_EQ(judge(interceptor, R"({"code":410000})", false).kind(), Verdict::Proceed) << "no common headers: not examined";
    OrvBusinessStatusInterceptor noPath = business(std::nullopt);
    EXPECT_EQ(judge(noPath, R"({"code":410000})").kind(), Verdict::Proceed);
    EXPECT_TRUE(output.text().isEmpty());
}

TEST(BusinessStatusInterceptorTest, AccessTokenCodeAsksForARetry)
{
    OrvBusinessStatusInterceptor interceptor = business(QStringLiteral("code"));
    StdoutCapture output;
    const OrvInterceptResult whole = judge(interceptor, R"({"code":410000})");
    const OrvInterceptResult fractionless = judge(interceptor, R"({"code":410000.0})");
    const QStringList lines = output.lines();
    EXPECT_EQ(whole.kind(), Verdict::Retry);
    EXPECT_EQ(whole.retryDelay(), 0.1);
    EXPECT_EQ(fractionless.kind(), Verdict::Retry);
    EXPECT_EQ(lines.first(), QStringLiteral("🔐 [OrvNetwork] 业务状态码指示Access Token过期: 410000"));
}

TEST(BusinessStatusInterceptorTest, RefreshTokenCodeAlwaysFails)
{
    OrvBusinessStatusInterceptor withoutHandler = business(QStringLiteral("code"));
    OrvBusinessStatusInterceptor failing = business(QStringLiteral("code"), fail);
    int signOuts = 0;
    OrvBusinessStatusInterceptor signingOut = business(QStringLiteral("code"), [&signOuts]() -> QCoro::Task<void> {
        ++signOuts;
        return succeed();
    });
    StdoutCapture output;
    const OrvInterceptResult plain = judge(withoutHandler, R"({"code":400000})");
    const OrvInterceptResult failed = judge(failing, R"({"code":400000})");
    const OrvInterceptResult signedOut = judge(signingOut, R"({"code":410001})");
    const QStringList lines = output.lines();

    EXPECT_EQ(errorAs<OrvNetworkError>(plain.error()).kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_NO_THROW(errorAs<HandlerError>(failed.error()));
    EXPECT_EQ(errorAs<OrvNetworkError>(signedOut.error()).kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(lines.first(), QStringLiteral("🔐 [OrvNetwork] 业务状态码指示Refresh Token过期: 400000"));

    // A code in both sets counts as a refresh-token expiry.
    OrvBusinessStatusInterceptor both(QStringLiteral("code"), {}, {7}, {}, {7}, {});
    StdoutCapture quiet;
    EXPECT_EQ(judge(both, R"({"code":7})").kind(), Verdict::Fail);
}

TEST(BusinessStatusInterceptorTest, NestedKeyPaths)
{
    // The access-token code 410000 asks for a retry wherever the key path finds it.
    struct Case
    {
        const char *keyPath;
        const char *body;
        Verdict verdict;
    };
    StdoutCapture quiet;
    for (const Case &c :
         {Case{"data.code", R"({"data":{"code":410000}})", Verdict::Retry}, Case{"data.code", R"({"data":{}})", Verdict::Proceed},
          Case{"data.code", R"({"data":null})", Verdict::Proceed},
          Case{"data.code", R"({"data":410000})", Verdict::Retry}, // the walk stops at a value that is no object
          Case{"data..code.", R"({"data":{"code":410000}})", Verdict::Retry}, Case{"..", R"({"code":410000})", Verdict::Proceed},
          Case{"data.code", "not json", Verdict::Proceed}}) {
        SCOPED_TRACE(std::string(c.keyPath) + " " + c.body);
        OrvBusinessStatusInterceptor interceptor = business(QString::fromLatin1(c.keyPath));
        EXPECT_EQ(judge(interceptor, QByteArray(c.body)).kind(), c.verdict);
    }
}

TEST(BusinessStatusInterceptorTest, HandleRetryRunsTheAccessTokenRefresh)
{
    OrvBusinessStatusInterceptor noHandler = business(QStringLiteral("code"));
    OrvBusinessStatusInterceptor failing = business(QStringLiteral("code"), {}, fail);
    StdoutCapture output;
    const std::exception_ptr success = retried(noHandler);
    const std::exception_ptr failure = retried(failing);
    const QStringList lines = output.lines();
    EXPECT_FALSE(success);
    EXPECT_NO_THROW(errorAs<HandlerError>(failure));
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("🔐 [OrvNetwork] 业务状态码触发的Access Token刷新成功"),
                           QStringLiteral("❌ [OrvNetwork] 业务状态码触发的Access Token刷新失败: handler failed")}));
}

TEST(TokenExpiredInterceptorTest, DetectorDecidesAndHandlerPrepares)
{
    int detections = 0;
    OrvTokenExpiredInterceptor interceptor(
        nullptr, [&detections](const std::optional<QByteArray> &data, const std::optional<OrvHTTPResponse> &) {
            ++detections;
            return data == QByteArray("expired");
        });
    StdoutCapture output;
    EXPECT_EQ(judge(interceptor, "expired", false).kind(), Verdict::Proceed);
    EXPECT_EQ(judge(interceptor, "expired", true, std::make_exception_ptr(std::runtime_error("x"))).kind(), Verdict::Proceed);
    EXPECT_EQ(detections, 0);
    EXPECT_EQ(judge(interceptor, "fine").kind(), Verdict::Proceed);
    const OrvInterceptResult expired = judge(interceptor, "expired");
    EXPECT_FALSE(retried(interceptor));
    OrvTokenExpiredInterceptor blind(nullptr, nullptr);
    EXPECT_EQ(judge(blind, "expired").kind(), Verdict::Proceed);
    const QStringList lines = output.lines();

    EXPECT_EQ(expired.kind(), Verdict::Retry);
    EXPECT_EQ(expired.retryDelay(), 0.1);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("🔐 [OrvNetwork] 检测到Token过期，准备刷新"),
                           QStringLiteral("🔐 [OrvNetwork] Token刷新成功")}));
}

TEST(ResponseLoggingInterceptorTest, ResponseWithoutHttpResponseShowsKeyAndPath)
{
    OrvResponseLoggingInterceptor logger(100, true, true, 30);
    StdoutCapture output;
    const OrvInterceptResult verdict = testsupport::runTask(
        logger.intercept(QByteArray(R"({"a":1})"), std::nullopt, nullptr, requestWithCommonHeaders(true)));
    const QStringList lines = output.lines();
    EXPECT_EQ(verdict.kind(), Verdict::Proceed);
    EXPECT_TRUE(lines.contains("| URL        | api/p                          |")) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.contains("| StatusCode | N/A                            |"));
    EXPECT_TRUE(lines.contains("| Error      | None                           |"));
    EXPECT_TRUE(lines.contains("| Headers    | Empty                          |"));
    EXPECT_TRUE(lines.contains("| Body       | {                              |")) << "pretty JSON spans several lines";
    EXPECT_TRUE(lines.contains("|            | }                              |"));
}
