#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvCompositeRequestInterceptor.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvRequestLoggingInterceptor.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvURLError.h"

#include <cmath>

using devservice::DevResponse;

namespace {

OrvURLRequest adapted(OrvRequestInterceptor &interceptor, OrvURLRequest request)
{
    std::optional<OrvAdaptResult> result;
    interceptor.adapt(std::move(request), [&result](OrvAdaptResult r) { result = std::move(r); });
    EXPECT_TRUE(result.has_value()) << "adapt completes before it returns";
    return result && result->request ? *result->request : OrvURLRequest{};
}

OrvRetryDecision decided(OrvRequestInterceptor &interceptor, const OrvClientRequest &request, std::exception_ptr error)
{
    std::optional<OrvRetryDecision> result;
    interceptor.retry(request, std::move(error), [&result](OrvRetryDecision d) { result = std::move(d); });
    EXPECT_TRUE(result.has_value()) << "retry completes before it returns";
    return result.value_or(OrvRetryDecision::doNotRetry());
}

OrvURLRequest marked(const QString &marker, const QString &key)
{
    OrvURLRequest request{QUrl(QStringLiteral("http://h/p")), "GET", {}, {}, 60};
    if (!marker.isNull())
        request.headers.update(QStringLiteral("X-Orv-Requires-Common-Headers"), marker);
    if (!key.isNull())
        request.headers.update(QStringLiteral("X-Orv-Domain-Key"), key);
    return request;
}

// An interceptor of fixed behaviour that counts its calls.
class Fixed : public OrvRequestInterceptor
{
public:
    explicit Fixed(OrvRetryDecision decision, std::exception_ptr adaptError = {})
        : m_decision(std::move(decision))
        , m_adaptError(std::move(adaptError))
    {
    }
    void adapt(OrvURLRequest request, AdaptCompletion completion) override
    {
        ++adapts;
        request.headers.update(QStringLiteral("X-Trail"),
                               request.headers.value(u"X-Trail").value_or(QString()) + QString::number(adapts));
        completion(m_adaptError ? OrvAdaptResult::failure(m_adaptError) : OrvAdaptResult::success(std::move(request)));
    }
    void retry(const OrvClientRequest &, std::exception_ptr, RetryCompletion completion) override
    {
        ++retries;
        completion(m_decision);
    }

    int adapts = 0;
    int retries = 0;

private:
    OrvRetryDecision m_decision;
    std::exception_ptr m_adaptError;
};

std::exception_ptr urlFailure(OrvURLError::Code code)
{
    return std::make_exception_ptr(OrvURLError(code, QStringLiteral("u")));
}

OrvClientRequest clientRequest(qint64 retryCount, std::optional<qint64> status = std::nullopt)
{
    OrvClientRequest request;
    request.urlRequest = OrvURLRequest{QUrl(QStringLiteral("http://h/p")), "GET", {}, {}, 60};
    request.retryCount = retryCount;
    if (status)
        request.response = OrvHTTPResponse{std::nullopt, *status, {}};
    return request;
}

} // namespace

TEST(AuthInterceptorTest, MarkersDecideWhetherCommonHeadersAreAdded)
{
    OrvAuthInterceptor auth;
    QList<std::optional<OrvDomainKey>> asked;
    auth.setCommonHeadersProvider([&asked](const std::optional<OrvDomainKey> &key) {
        asked.append(key);
        return OrvHTTPHeaders{{"Authorization", "Bearer t"}};
    });
    struct Case
    {
        QString marker;
        bool added;
    };
    for (const Case &c : {Case{"0", false}, Case{"false", false}, Case{"FALSE", false}, Case{"False", false}, Case{"1", true},
                          Case{"true", true}, Case{"no", true}, Case{"", true}, Case{QString(), true}}) {
        SCOPED_TRACE(qPrintable(c.marker.isNull() ? QStringLiteral("(missing)") : c.marker));
        const OrvURLRequest request = adapted(auth, marked(c.marker, QStringLiteral("userApiKey")));
        EXPECT_FALSE(request.headers.contains(u"X-Orv-Requires-Common-Headers"));
        EXPECT_FALSE(request.headers.contains(u"X-Orv-Domain-Key"));
        EXPECT_EQ(request.headers.contains(u"Authorization"), c.added);
    }
    asked.clear();
    adapted(auth, marked(QString(), QString()));
    adapted(auth, marked(QString(), QStringLiteral("")));
    EXPECT_EQ(asked, (QList<std::optional<OrvDomainKey>>{std::nullopt, OrvDomainKey(QString())}));
}

TEST(AuthInterceptorTest, RequestHeadersWinAndNoProviderOnlyRemovesMarkers)
{
    OrvAuthInterceptor auth;
    OrvURLRequest request = marked("1", "k");
    request.headers.update(QStringLiteral("authorization"), QStringLiteral("Bearer own"));
    EXPECT_EQ(adapted(auth, request).headers, (OrvHTTPHeaders{{"authorization", "Bearer own"}}));

    auth.setCommonHeadersProvider([](const std::optional<OrvDomainKey> &) {
        return OrvHTTPHeaders{{"Authorization", "Bearer common"}, {"X-Other", "o"}};
    });
    const OrvHTTPHeaders merged = adapted(auth, request).headers;
    EXPECT_EQ(merged.size(), 2);
    EXPECT_EQ(merged.list().first(), (OrvHTTPHeaders::Header{"authorization", "Bearer own"}));
    EXPECT_EQ(merged.value(u"X-Other"), QStringLiteral("o"));
    EXPECT_FALSE(decided(auth, clientRequest(0), urlFailure(OrvURLError::Code::TimedOut)).isRetry());
}

TEST(CompositeInterceptorTest, AdaptsInOrderAndStopsAtTheFirstFailure)
{
    OrvCompositeRequestInterceptor empty;
    const OrvURLRequest original = marked("1", "k");
    EXPECT_EQ(adapted(empty, original).headers, original.headers);
    EXPECT_FALSE(decided(empty, clientRequest(0), nullptr).isRetry());

    const auto first = std::make_shared<Fixed>(OrvRetryDecision::doNotRetry());
    const auto second = std::make_shared<Fixed>(OrvRetryDecision::doNotRetry());
    OrvCompositeRequestInterceptor chain({first, second});
    EXPECT_EQ(adapted(chain, original).headers.value(u"X-Trail"), QStringLiteral("11"));

    const auto failing = std::make_shared<Fixed>(OrvRetryDecision::doNotRetry(),
                                                 std::make_exception_ptr(std::runtime_error("no")));
    const auto after = std::make_shared<Fixed>(OrvRetryDecision::doNotRetry());
    OrvCompositeRequestInterceptor broken({failing, after});
    std::optional<OrvAdaptResult> result;
    broken.adapt(original, [&result](OrvAdaptResult r) { result = std::move(r); });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->request.has_value());
    EXPECT_EQ(after->adapts, 0);
}

TEST(CompositeInterceptorTest, RetryDecisionIsTheFirstRetryOrTheLastAnswer)
{
    const auto no = std::make_shared<Fixed>(OrvRetryDecision::doNotRetry());
    const auto later = std::make_shared<Fixed>(OrvRetryDecision::retryWithDelay(2));
    const auto now = std::make_shared<Fixed>(OrvRetryDecision::retry());
    OrvCompositeRequestInterceptor chain({no, later, now});
    const OrvRetryDecision decision = decided(chain, clientRequest(0), nullptr);
    EXPECT_EQ(decision.kind(), OrvRetryDecision::Kind::RetryWithDelay);
    EXPECT_EQ(decision.delay(), 2.0);
    EXPECT_EQ(now->retries, 0);

    const auto withError = std::make_shared<Fixed>(
        OrvRetryDecision::doNotRetryWithError(std::make_exception_ptr(std::runtime_error("e"))));
    OrvCompositeRequestInterceptor errorFirst({withError, no});
    EXPECT_EQ(decided(errorFirst, clientRequest(0), nullptr).kind(), OrvRetryDecision::Kind::DoNotRetry);
    OrvCompositeRequestInterceptor errorLast({no, withError});
    EXPECT_EQ(decided(errorLast, clientRequest(0), nullptr).kind(), OrvRetryDecision::Kind::DoNotRetryWithError);
}

TEST(CompositeInterceptorTest, ListOperations)
{
    const auto auth = std::make_shared<OrvAuthInterceptor>();
    const auto retryA = std::make_shared<OrvRetryInterceptor>();
    const auto retryB = std::make_shared<OrvRetryInterceptor>();
    OrvCompositeRequestInterceptor composite({auth});
    StdoutCapture output;
    composite.insertInterceptor(retryA, 1);
    composite.insertInterceptor(retryB, 3);
    composite.insertInterceptor(retryB, -1);
    composite.removeInterceptor(qsizetype(2));
    EXPECT_EQ(output.lines(),
              (QStringList{
                  QStringLiteral("⚠️ [OrvCompositeRequestInterceptor] 插入位置 3 无效，当前拦截器数量: 2"),
                  QStringLiteral("⚠️ [OrvCompositeRequestInterceptor] 插入位置 -1 无效，当前拦截器数量: 2"),
                  QStringLiteral("⚠️ [OrvCompositeRequestInterceptor] 移除位置 2 无效，当前拦截器数量: 2")}));

    composite.addInterceptor(retryA);
    composite.addInterceptor(retryB);
    EXPECT_EQ(composite.interceptorsOfType<OrvRetryInterceptor>().size(), 3);
    EXPECT_EQ(composite.firstInterceptor<OrvRetryInterceptor>(), retryA);
    composite.removeInterceptor(OrvCompositeRequestInterceptor::Interceptor(retryA));
    EXPECT_EQ(composite.count(), 2) << "both entries of the object are removed";

    const auto replacement = std::make_shared<OrvRetryInterceptor>();
    composite.addInterceptor(retryA);
    composite.replaceInterceptorOfType<OrvRetryInterceptor>(replacement);
    EXPECT_EQ(composite.interceptors(), (QList<OrvCompositeRequestInterceptor::Interceptor>{auth, replacement, retryA}));
    composite.removeInterceptorsOfType<OrvRetryInterceptor>();
    EXPECT_EQ(composite.interceptors(), QList<OrvCompositeRequestInterceptor::Interceptor>{auth});
    EXPECT_TRUE(composite.containsInterceptorOfType<OrvAuthInterceptor>());

    composite.addInterceptor(retryA);
    StdoutCapture listing;
    composite.printInterceptors();
    EXPECT_EQ(listing.lines(),
              (QStringList{QStringLiteral("🔍 [OrvCompositeRequestInterceptor] 当前拦截器 (2 个):"),
                           QStringLiteral("  1. OrvAuthInterceptor"), QStringLiteral("  2. OrvRetryInterceptor")}));
}

TEST(CompositeInterceptorTest, AMemberMayChangeTheListWhileItRuns)
{
    OrvCompositeRequestInterceptor composite;
    class AddsAnother : public Fixed
    {
    public:
        explicit AddsAnother(OrvCompositeRequestInterceptor *owner)
            : Fixed(OrvRetryDecision::doNotRetry())
            , m_owner(owner)
        {
        }
        void adapt(OrvURLRequest request, AdaptCompletion completion) override
        {
            added = std::make_shared<Fixed>(OrvRetryDecision::doNotRetry());
            m_owner->addInterceptor(added);
            Fixed::adapt(std::move(request), std::move(completion));
        }
        std::shared_ptr<Fixed> added;

    private:
        OrvCompositeRequestInterceptor *m_owner;
    };
    const auto member = std::make_shared<AddsAnother>(&composite);
    composite.addInterceptor(member);
    adapted(composite, marked("1", "k"));
    EXPECT_EQ(member->added->adapts, 0) << "a member added while adapting is not used for that request";
    EXPECT_EQ(composite.count(), 2);
}

TEST(RetryPolicyTest, DelayStrategies)
{
    const OrvRetryDelayStrategy backoff = OrvRetryDelayStrategy::exponentialBackoff(2.0, 60.0);
    QList<double> delays;
    for (qint64 n = 0; n < 8; ++n)
        delays.append(backoff.delay(n));
    EXPECT_EQ(delays, (QList<double>{1, 2, 4, 8, 16, 32, 60, 60}));
    EXPECT_EQ(OrvRetryDelayStrategy::exponentialBackoff(0.5, 60.0).delay(1), 0.5);
    EXPECT_EQ(OrvRetryDelayStrategy::fixed(3).delay(9), 3.0);
    EXPECT_EQ(OrvRetryDelayStrategy::custom([](qint64 n) { return n * 10.0; }).delay(2), 20.0);
}

TEST(RetryPolicyTest, Conditions)
{
    const OrvURLRequest request{QUrl(QStringLiteral("http://h/p")), "GET", {}, {}, 60};
    const auto response = [](qint64 status) { return std::optional<OrvHTTPResponse>(OrvHTTPResponse{std::nullopt, status, {}}); };
    const auto wrapped = [](OrvNetworkError error) { return std::make_exception_ptr(std::move(error)); };
    const OrvRetryCondition standard = OrvRetryCondition::defaultCondition();
    const OrvRetryCondition network = OrvRetryCondition::networkErrors();

    EXPECT_TRUE(standard.shouldRetry(wrapped(OrvNetworkError::tokenExpired()), request, response(500)));
    EXPECT_FALSE(standard.shouldRetry(wrapped(OrvNetworkError::tokenExpired()), request, std::nullopt));
    EXPECT_FALSE(standard.shouldRetry(wrapped(OrvNetworkError::statusCode(404)), request, response(404)));
    EXPECT_TRUE(standard.shouldRetry(wrapped(OrvNetworkError::statusCode(502)), request, std::nullopt));
    EXPECT_TRUE(standard.shouldRetry(wrapped(OrvNetworkError::timeout()), request, std::nullopt));
    EXPECT_TRUE(standard.shouldRetry(
        wrapped(OrvNetworkError::requestFailed(urlFailure(OrvURLError::Code::NetworkConnectionLost))), request, std::nullopt));
    EXPECT_FALSE(standard.shouldRetry(urlFailure(OrvURLError::Code::CannotFindHost), request, std::nullopt));
    EXPECT_TRUE(network.shouldRetry(urlFailure(OrvURLError::Code::CannotFindHost), request, std::nullopt));
    EXPECT_FALSE(network.shouldRetry(wrapped(OrvNetworkError::timeout()), request, std::nullopt));

    const OrvRetryCondition tooMany = OrvRetryCondition::statusCodes({429});
    EXPECT_TRUE(tooMany.shouldRetry(nullptr, request, response(429)));
    EXPECT_FALSE(tooMany.shouldRetry(nullptr, request, response(503)));
    EXPECT_TRUE(tooMany.shouldRetry(wrapped(OrvNetworkError::statusCode(429)), request, std::nullopt));
}

TEST(RetryInterceptorTest, DecisionsAndTheirLines)
{
    StdoutCapture output;
    OrvRetryInterceptor interceptor(OrvRetryConfiguration(2, OrvRetryDelayStrategy::fixed(0.5), OrvRetryCondition::always()));
    EXPECT_EQ(decided(interceptor, clientRequest(0), nullptr).delay(), 0.5);
    EXPECT_EQ(decided(interceptor, clientRequest(2), nullptr).kind(), OrvRetryDecision::Kind::DoNotRetry);
    EXPECT_EQ(decided(interceptor, OrvClientRequest{}, nullptr).kind(), OrvRetryDecision::Kind::DoNotRetry) << "no URL request";

    // A request's own configuration comes first; without one the default applies.
    interceptor.setRetryConfigurationProvider([](const OrvClientRequest &request) -> std::optional<OrvRetryConfiguration> {
        if (request.retryCount == 1)
            return OrvRetryConfiguration(0, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::always());
        return std::nullopt;
    });
    EXPECT_EQ(decided(interceptor, clientRequest(1), nullptr).kind(), OrvRetryDecision::Kind::DoNotRetry);
    OrvRetryInterceptor zero(OrvRetryConfiguration(5, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::always()));
    EXPECT_EQ(decided(zero, clientRequest(0), nullptr).kind(), OrvRetryDecision::Kind::RetryWithDelay);
    EXPECT_EQ(output.lines(),
              (QStringList{
                  QStringLiteral("🔄 [OrvNetwork] 第1次重试，延迟0.5秒"), QStringLiteral("🔄 [OrvNetwork] 达到最大重试次数: 2"),
                  QStringLiteral("🔄 [OrvNetwork] 达到最大重试次数: 0"), QStringLiteral("🔄 [OrvNetwork] 第1次重试，延迟0.0秒")}));
}

TEST(RetryInterceptorTest, ClientFailuresAreJudgedAsNetworkErrors)
{
    OrvRetryInterceptor interceptor(
        OrvRetryConfiguration(3, OrvRetryDelayStrategy::fixed(1), OrvRetryCondition::statusCodes({503})));
    StdoutCapture quiet;
    const auto failure = std::make_exception_ptr(OrvHTTPClientError::unacceptableStatusCode(503));
    EXPECT_TRUE(decided(interceptor, clientRequest(0), failure).isRetry()) << "mapped to StatusCode 503 before the condition";
}

class ClientRetryTest : public NetworkTest
{
};

TEST_F(ClientRetryTest, FailingRequestIsSentAgainUntilTheLimit)
{
    const auto retry = std::make_shared<OrvRetryInterceptor>(
        OrvRetryConfiguration(2, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::defaultCondition()));
    configure([&retry](auto &b) {
        b.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
        b.addRequestInterceptor(retry);
    });
    QStringList lines;
    {
        StdoutCapture output;
        expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/status/503")));
        lines = output.lines();
    }
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/status/503")).size(), 3);
    EXPECT_EQ(
        lines,
        (QStringList{QStringLiteral("🔄 [OrvNetwork] 第1次重试，延迟0.0秒"), QStringLiteral("🔄 [OrvNetwork] 第2次重试，延迟0.0秒"),
                     QStringLiteral("🔄 [OrvNetwork] 达到最大重试次数: 2")}));
}

TEST_F(ClientRetryTest, TheRequestsOwnConfigurationIsUsedAndForgottenAfterwards)
{
    const auto retry = std::make_shared<OrvRetryInterceptor>(OrvRetryConfiguration::aggressive());
    configure([&retry](auto &b) { b.addRequestInterceptor(retry); });
    service().scriptNext("GET", QStringLiteral("/echo"), DevResponse::raw("busy", "text/plain", 503));
    OrvRequestBuilder builder = OrvRequestBuilder::get("api", "/echo");
    builder.setRetryConfiguration(
        OrvRetryConfiguration(1, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::statusCodes({503})));
    StdoutCapture quiet;
    const OrvResponse<QJsonValue> response = testsupport::runTask(manager().request<QJsonValue>(builder));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/echo")).size(), 2);

    OrvRequestBuilder never = OrvRequestBuilder::get("api", "/status/500");
    never.setRetryConfiguration(OrvRetryConfiguration(3, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::never()));
    expectError<OrvNetworkError>(manager().request<QJsonValue>(never));
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/status/500")).size(), 1);
}

TEST_F(ClientRetryTest, EveryAttemptIsAdaptedAfresh)
{
    int calls = 0;
    configure([&calls](auto &b) {
        b.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
        b.addRequestInterceptor(std::make_shared<OrvRetryInterceptor>(
            OrvRetryConfiguration(1, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::always())));
        b.setCommonHeadersProvider([&calls](const std::optional<OrvDomainKey> &) {
            return OrvHTTPHeaders{{"X-Attempt", QString::number(++calls)}};
        });
    });
    StdoutCapture quiet;
    expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/status/500")));
    const auto received = service().receivedRequests(QStringLiteral("/status/500"));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).header("X-Attempt"), "1");
    EXPECT_EQ(received.at(1).header("X-Attempt"), "2");
}

TEST(LoggingTableTest, RequestTableHasTheDocumentedShape)
{
    OrvRequestLoggingInterceptor logger(100, false, false, 20);
    StdoutCapture output;
    adapted(logger, OrvURLRequest{QUrl(), "POST", {}, {}, 60});
    const QString border = QStringLiteral("+") + QString(10, '-') + "+" + QString(22, '-') + "+";
    EXPECT_EQ(output.lines(),
              (QStringList{border, QStringLiteral("|     📤 [OrvNetwork] 请求开始     |"), border,
                           "| URL      | Unknown              |", border, "| Method   | POST                 |", border,
                           "| Headers  | Hidden               |", border, "| Body     | Empty                |", border}));
}

TEST(LoggingTableTest, BodiesAreShortenedWrappedOrShownAsBinary)
{
    OrvRequestLoggingInterceptor shortLogger(4, false, true, 20);
    StdoutCapture output;
    adapted(shortLogger,
            OrvURLRequest{QUrl(QStringLiteral("http://h/p")),
                          "POST",
                          {{"B", "2"}, {"a", "1"}, {"authorization", "Bearer secret"}},
                          "0123456789",
                          60});
    EXPECT_TRUE(output.lines().contains("| Body     | 0123…(truncated)     |")) << qPrintable(output.text());
    EXPECT_TRUE(output.lines().contains("| Headers  | B: 2                 |"));
    EXPECT_TRUE(output.lines().contains("|          | a: 1                 |"));
    EXPECT_TRUE(output.lines().contains("|          | authorization: <reda |")) << "credentials are not logged";
    EXPECT_FALSE(output.text().contains("secret"));

    OrvRequestLoggingInterceptor binary(100, true, false, 20);
    StdoutCapture second;
    adapted(binary, OrvURLRequest{QUrl(QStringLiteral("http://h/p")), "POST", {}, QByteArray("\xff\xfe\xfd", 3), 60});
    EXPECT_TRUE(second.lines().contains("| Body     | Binary (3 bytes)     |")) << qPrintable(second.text());

    OrvRequestLoggingInterceptor narrow(100, false, false, 5);
    StdoutCapture third;
    adapted(narrow, OrvURLRequest{QUrl(QStringLiteral("http://h/p")), "POST", {}, QStringLiteral("你好吗").toUtf8(), 60});
    EXPECT_TRUE(third.lines().contains(QStringLiteral("| Body     | 你好  |"))) << qPrintable(third.text());
    EXPECT_TRUE(third.lines().contains(QStringLiteral("|          | 吗    |")));
}
