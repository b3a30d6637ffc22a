#include "NetworkTestSupport.h"

#include "orv/OrvHTTPClientError.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvTokenRefreshError.h"
#include "orv/OrvURLError.h"

#include "async/CancellationToken.h"

#include <gtest/gtest.h>

namespace {

std::exception_ptr urlError(OrvURLError::Code code, const char *text)
{
    return std::make_exception_ptr(OrvURLError(code, QString::fromLatin1(text)));
}

template<typename E>
std::exception_ptr wrap(E error)
{
    return std::make_exception_ptr(std::move(error));
}

} // namespace

TEST(NetworkErrorTest, MessagesAreTheFixedTexts)
{
    struct Case
    {
        OrvNetworkError error;
        QString message;
    };
    const std::exception_ptr cause = wrap(std::runtime_error("disk on fire"));
    const Case cases[] = {
        {OrvNetworkError::requestFailed(cause), QStringLiteral("网络请求失败: disk on fire")},
        {OrvNetworkError::invalidResponse(QString()), QStringLiteral("服务器响应格式无效:")},
        {OrvNetworkError::invalidResponse(QStringLiteral("x")), QStringLiteral("服务器响应格式无效:x")},
        {OrvNetworkError::statusCode(404), QStringLiteral("HTTP状态码错误: 404")},
        {OrvNetworkError::statusCode(-1), QStringLiteral("HTTP状态码错误: -1")},
        {OrvNetworkError::encodingFailed(cause), QStringLiteral("数据编码失败: disk on fire")},
        {OrvNetworkError::decodingFailed(cause), QStringLiteral("数据解析失败: disk on fire")},
        {OrvNetworkError::invalidURL(), QStringLiteral("请求URL无效，请检查域名配置和路径格式")},
        {OrvNetworkError::tokenExpired(), QStringLiteral("用户认证已过期，请重新登录")},
        {OrvNetworkError::mockDataNotFound(), QStringLiteral("Mock数据文件未找到")},
        {OrvNetworkError::timeout(), QStringLiteral("网络请求超时，请检查网络连接")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.message));
        EXPECT_EQ(c.error.errorDescription(), c.message);
        EXPECT_EQ(c.error.localizedDescription(), c.message);
    }
}

TEST(NetworkErrorTest, TokenRefreshErrorMessages)
{
    EXPECT_EQ(OrvTokenRefreshError::noRefreshHandlerSet().errorDescription(), QStringLiteral("未设置 Token 刷新处理器"));
    EXPECT_EQ(OrvTokenRefreshError::maxRetryExceeded().errorDescription(), QStringLiteral("Token 刷新失败次数过多，请重新登录"));
    EXPECT_EQ(OrvTokenRefreshError::refreshCancelled().errorDescription(), QStringLiteral("Token 刷新已取消"));
    EXPECT_EQ(
        OrvTokenRefreshError::networkError(wrap(async::Error(QStringLiteral("d"), 1, QStringLiteral("x")))).errorDescription(),
        QStringLiteral("网络错误: x"));
}

TEST(NetworkErrorTest, ClientFailuresMapToTheirKinds)
{
    using Kind = OrvNetworkError::Kind;
    const OrvNetworkError timeout = OrvNetworkError::from(
        wrap(OrvHTTPClientError::sessionTaskFailed(urlError(OrvURLError::Code::TimedOut, "late"))));
    EXPECT_EQ(timeout.kind(), Kind::Timeout);

    const OrvNetworkError lost = OrvNetworkError::from(wrap(
        OrvHTTPClientError::sessionTaskFailed(urlError(OrvURLError::Code::NetworkConnectionLost, "The connection was lost."))));
    EXPECT_EQ(lost.kind(), Kind::RequestFailed);
    EXPECT_EQ(lost.localizedDescription(), QStringLiteral("网络请求失败: The connection was lost."));

    const OrvNetworkError status = OrvNetworkError::from(wrap(OrvHTTPClientError::unacceptableStatusCode(503)));
    EXPECT_EQ(status.kind(), Kind::StatusCode);
    EXPECT_EQ(status.httpStatusCode(), 503);

    const OrvNetworkError cancelled = OrvNetworkError::from(wrap(OrvHTTPClientError::explicitlyCancelled()));
    EXPECT_EQ(cancelled.kind(), Kind::RequestFailed);
    EXPECT_TRUE(cancelled.localizedDescription().startsWith(QStringLiteral("网络请求失败: ")));
    try {
        std::rethrow_exception(cancelled.underlyingError());
    } catch (const async::Error &cause) {
        EXPECT_EQ(cause.domain(), QStringLiteral("Cancelled"));
        EXPECT_EQ(cause.code(), -999);
    }

    // A validation failure with a cause of its own maps to RequestFailed with that cause.
    const std::exception_ptr decoding = wrap(std::runtime_error("bad body"));
    const OrvNetworkError serialization = OrvNetworkError::from(wrap(OrvHTTPClientError::responseSerializationFailed(decoding)));
    EXPECT_EQ(serialization.kind(), Kind::RequestFailed);
    EXPECT_EQ(serialization.underlyingError(), decoding);

    const std::exception_ptr other = wrap(std::runtime_error("other"));
    const OrvNetworkError anything = OrvNetworkError::from(other);
    EXPECT_EQ(anything.kind(), Kind::RequestFailed);
    EXPECT_EQ(anything.underlyingError(), other);
}

TEST(NetworkErrorTest, OnlyTheErrorOfACancelledCallIsACancellation)
{
    struct Case
    {
        const char *name;
        OrvNetworkError error;
        bool cancellation;
    };
    const auto cancelledCause = [] { return wrap(async::Error(QStringLiteral("Cancelled"), -999, QStringLiteral("cancelled"))); };
    const QList<Case> cases = {
        {"a cancelled call", OrvNetworkError::from(wrap(OrvHTTPClientError::explicitlyCancelled())), true},
        {"request failed with the cancelled cause", OrvNetworkError::requestFailed(cancelledCause()), true},
        {"another code of that domain",
         OrvNetworkError::requestFailed(wrap(async::Error(QStringLiteral("Cancelled"), 1, QStringLiteral("x")))), false},
        {"a lost connection",
         OrvNetworkError::from(
             wrap(OrvHTTPClientError::sessionTaskFailed(urlError(OrvURLError::Code::NetworkConnectionLost, "lost")))),
         false},
        {"a time-out",
         OrvNetworkError::from(wrap(OrvHTTPClientError::sessionTaskFailed(urlError(OrvURLError::Code::TimedOut, "late")))),
         false},
        {"an awaited operation cancelled by its token", OrvNetworkError::requestFailed(wrap(async::CancelledError())), false},
        {"a status", OrvNetworkError::statusCode(499), false},
        {"decoding failed with the cancelled cause", OrvNetworkError::decodingFailed(cancelledCause()), false},
        {"request failed without a cause", OrvNetworkError::requestFailed(nullptr), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.isCancellation(), c.cancellation);
    }
}

TEST(NetworkErrorTest, NoRetryConditionSendsACancelledCallAgain)
{
    const std::exception_ptr cancelled = wrap(OrvNetworkError::from(wrap(OrvHTTPClientError::explicitlyCancelled())));
    const std::exception_ptr lost = wrap(OrvNetworkError::from(
        wrap(OrvHTTPClientError::sessionTaskFailed(urlError(OrvURLError::Code::NetworkConnectionLost, "lost")))));
    const OrvURLRequest request{QUrl(QStringLiteral("http://h/p")), "GET", {}, {}, 60};
    for (const OrvRetryCondition &condition :
         {OrvRetryCondition::always(), OrvRetryCondition::defaultCondition(),
          OrvRetryCondition([](const auto &, const auto &, const auto &) { return true; })}) {
        EXPECT_FALSE(condition.shouldRetry(cancelled, request, std::nullopt));
        EXPECT_TRUE(condition.shouldRetry(lost, request, std::nullopt));
    }
}

class CancelledCallTest : public NetworkTest
{
};

TEST_F(CancelledCallTest, ACallCancelledInFlightEndsAsACancellationAndIsNotSentAgain)
{
    configure([](auto &b) {
        b.addRequestInterceptor(std::make_shared<OrvRetryInterceptor>(
            OrvRetryConfiguration(3, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::always())));
    });
    const QString slow = QStringLiteral("/slow/60000");
    async::CancellationSource source;
    std::optional<std::exception_ptr> outcome;
    [](async::CancellationToken token, std::optional<std::exception_ptr> *result) -> QCoro::Task<void> {
        try {
            co_await OrvNetworkManager::shared().request<QJsonValue>(OrvRequestBuilder::get("api", "/slow/60000"),
                                                                     std::move(token));
            *result = std::exception_ptr();
        } catch (...) {
            *result = std::current_exception();
        }
    }(source.token(), &outcome);
    ASSERT_TRUE(testsupport::waitFor([&] { return service().receivedRequests(slow).size() == 1; }));
    source.cancel();
    ASSERT_TRUE(testsupport::waitFor([&] { return outcome.has_value(); }));
    ASSERT_TRUE(*outcome) << "the call succeeded";
    EXPECT_TRUE(errorAs<OrvNetworkError>(*outcome).isCancellation());

    // A repetition would have been sent before this call arrives.
    testsupport::runTask(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo")));
    EXPECT_EQ(service().receivedRequests(slow).size(), 1);
}
