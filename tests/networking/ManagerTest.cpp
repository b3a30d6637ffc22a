#include "NetworkTestSupport.h"

#include "tests/support/ClosedPort.h"
#include "tests/support/StdoutCapture.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvDownloadRequestBuilder.h"
#include "orv/OrvEnvironment.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvTokenRefreshManager.h"

#include "async/CancellationToken.h"
#include "async/Error.h"
#include "async/Sleep.h"

#include <QFile>
#include <QThread>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

class Proceeding : public OrvResponseInterceptor
{
public:
    explicit Proceeding(QString name, QStringList *order)
        : m_name(std::move(name))
        , m_order(order)
    {
    }
    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray>, std::optional<OrvHTTPResponse>, std::exception_ptr,
                                              std::shared_ptr<const OrvNetworkRequest>) override
    {
        m_order->append(m_name);
        co_return OrvInterceptResult::proceed();
    }

private:
    QString m_name;
    QStringList *m_order;
};

class RecordingProtocol : public OrvURLProtocol
{
public:
    RecordingProtocol(QString name, QStringList *order)
        : m_name(std::move(name))
        , m_order(order)
    {
    }
    void willSend(OrvURLRequest &request) override
    {
        m_order->append(m_name);
        request.headers.update(QStringLiteral("X-Protocol-") + m_name, QStringLiteral("1"));
    }

private:
    QString m_name;
    QStringList *m_order;
};

// The outcome a completion received, where and how often.
template<typename V>
struct Received
{
    int calls = 0;
    bool onMainThread = false;
    std::optional<OrvResult<V>> result;

    OrvNetworkManager::Completion<V> completion()
    {
        return [this](OrvResult<V> outcome) {
            ++calls;
            onMainThread = QThread::currentThread() == qApp->thread();
            result.emplace(std::move(outcome));
        };
    }

    void waitForIt()
    {
        ASSERT_TRUE(testsupport::waitFor([this] { return calls > 0; }));
        testsupport::flushPostedEvents(); // a second call, posted with the first, would show up here
    }
};

// Every request as the session sends it.
class SentRequests : public OrvURLProtocol
{
public:
    void willSend(OrvURLRequest &request) override { requests.append(request); }

    QList<OrvURLRequest> requests;
};

} // namespace

class ManagerTest : public NetworkTest
{
};

TEST_F(ManagerTest, ReadingSharedBeforeConfigureStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OrvNetworkManager::reset();
    EXPECT_DEATH(OrvNetworkManager::shared(), "before OrvNetworkManager::configure");
}

TEST_F(ManagerTest, EachConfigureMakesANewInstance)
{
    configure();
    OrvNetworkManager *first = &manager();
    EXPECT_EQ(&manager(), first);
    QStringList order;
    manager().addResponseInterceptor(std::make_shared<Proceeding>("added", &order));
    configure();
    EXPECT_NE(&manager(), first);
    testsupport::runTask(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo")));
    EXPECT_TRUE(order.isEmpty()) << "what was added to the first instance is gone";
}

TEST_F(ManagerTest, ResponseInterceptorsRunInConfigurationThenInsertionOrder)
{
    QStringList order;
    configure([&order](auto &b) { b.addResponseInterceptor(std::make_shared<Proceeding>("configured", &order)); });
    StdoutCapture output;
    manager().addResponseInterceptor(std::make_shared<Proceeding>("added", &order));
    manager().insertResponseInterceptor(std::make_shared<Proceeding>("first", &order), 0);
    manager().insertResponseInterceptor(std::make_shared<Proceeding>("last", &order), 3);
    manager().insertResponseInterceptor(std::make_shared<Proceeding>("ignored", &order), 9);
    const QStringList lines = output.lines();
    testsupport::runTask(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo")));
    EXPECT_EQ(order, (QStringList{"first", "configured", "added", "last"}));
    EXPECT_EQ(lines.first(), QStringLiteral("➕ [OrvNetworkManager] 添加响应拦截器: Proceeding"));
    EXPECT_EQ(lines.at(1), QStringLiteral("📋 [OrvNetworkManager] 在位置 0 插入响应拦截器: Proceeding"));
}

TEST_F(ManagerTest, OnlyTheFirstAuthAndRetryInterceptorsAreWired)
{
    const auto firstAuth = std::make_shared<OrvAuthInterceptor>();
    const auto secondAuth = std::make_shared<OrvAuthInterceptor>();
    const auto firstRetry = std::make_shared<OrvRetryInterceptor>();
    const auto secondRetry = std::make_shared<OrvRetryInterceptor>();
    configure([&](auto &b) {
        b.addRequestInterceptor(firstAuth);
        b.addRequestInterceptor(secondAuth);
        b.addRequestInterceptor(firstRetry);
        b.addRequestInterceptor(secondRetry);
        b.setCommonHeaders({{"X-Common", "c"}});
    });
    ASSERT_TRUE(firstAuth->commonHeadersProvider());
    EXPECT_EQ(firstAuth->commonHeadersProvider()("api").value(u"X-Common"), QStringLiteral("c"));
    EXPECT_FALSE(secondAuth->commonHeadersProvider());
    EXPECT_TRUE(firstRetry->retryConfigurationProvider());
    EXPECT_FALSE(secondRetry->retryConfigurationProvider());

    // The wiring holds the manager weakly: once it is gone, no headers.
    OrvNetworkManager::reset();
    EXPECT_TRUE(firstAuth->commonHeadersProvider()("api").isEmpty());
}

TEST_F(ManagerTest, TheSessionIsMadeFromTheFactoryWithTheConfiguredProtocolsFirst)
{
    QStringList order;
    bool accessManagerConfigured = false;
    configure([&order, &accessManagerConfigured](auto &b) {
        b.setProtocolClasses(
            {std::make_shared<RecordingProtocol>("A", &order), std::make_shared<RecordingProtocol>("B", &order)});
        b.setSessionConfigurationFactory([&order, &accessManagerConfigured] {
            OrvSessionConfiguration session = OrvSessionConfiguration::ephemeral();
            session.protocolClasses.append(std::make_shared<RecordingProtocol>("X", &order));
            session.httpAdditionalHeaders.update(QStringLiteral("X-Session"), QStringLiteral("s"));
            session.configureAccessManager = [&accessManagerConfigured](QNetworkAccessManager &) {
                accessManagerConfigured = true;
            };
            return session;
        });
    });
    OrvRequestBuilder own = OrvRequestBuilder::get("api", "/echo");
    own.setHeaders(QHash<QString, QString>{{"x-session", "own"}});
    const Echo answer = Echo::fromJson(
        testsupport::runTask(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo"))).data);
    const Echo overridden = Echo::fromJson(testsupport::runTask(manager().request<QJsonValue>(own)).data);
    EXPECT_EQ(order, (QStringList{"A", "B", "X", "A", "B", "X"}));
    EXPECT_TRUE(answer.headers.contains("x-protocol-a"));
    EXPECT_EQ(answer.headers.value("x-session").toString(), "s");
    EXPECT_EQ(overridden.headers.value("x-session").toString(), "own") << "the request's own header wins";
    EXPECT_TRUE(accessManagerConfigured);
}

TEST_F(ManagerTest, TheEphemeralSessionCarriesTheClientsDefaultHeadersAndTheConfiguredTimeOut)
{
    const auto sent = std::make_shared<SentRequests>();
    configure([&sent](auto &b) {
        b.setTimeoutInterval(12.5);
        b.setProtocolClasses({sent});
    });
    const Echo plain = Echo::fromJson(
        testsupport::runTask(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo"))).data);
    OrvRequestBuilder own = OrvRequestBuilder::get("api", "/echo");
    own.setTimeoutInterval(3).setHeaders(QHash<QString, QString>{{"User-Agent", "own-agent"}});
    const Echo owned = Echo::fromJson(testsupport::runTask(manager().request<QJsonValue>(own)).data);

    ASSERT_EQ(sent->requests.size(), 2);
    EXPECT_EQ(sent->requests[0].timeoutInterval, 12.5) << "a request without a time-out of its own gets the configured one";
    EXPECT_EQ(sent->requests[1].timeoutInterval, 3.0);
    const OrvHTTPHeaders &headers = sent->requests[0].headers;
    EXPECT_EQ(headers.value(u"Accept-Encoding"), QStringLiteral("gzip, deflate"));
    EXPECT_TRUE(headers.value(u"Accept-Language").value_or(QString()).contains(QStringLiteral(";q=1.0")));
    const QString agent = headers.value(u"User-Agent").value_or(QString());
    EXPECT_TRUE(agent.startsWith(QCoreApplication::applicationName() + QLatin1Char('/'))) << agent.toStdString();
    EXPECT_TRUE(agent.endsWith(QStringLiteral(" OrvNetwork"))) << agent.toStdString();

    // What went out: the defaults, Qt announcing the encodings it decodes, the request's own
    // header before the default one.
    EXPECT_EQ(plain.headers.value("user-agent").toString(), agent);
    EXPECT_EQ(plain.headers.value("accept-language").toString(), headers.value(u"Accept-Language"));
    EXPECT_TRUE(plain.headers.value("accept-encoding").toString().contains(QStringLiteral("gzip")));
    EXPECT_EQ(owned.headers.value("user-agent").toString(), QStringLiteral("own-agent"));
}

TEST_F(ManagerTest, TheConfiguredTimeOutReplacesTheSessionFactorysOwn)
{
    configure([](auto &b) {
        b.setTimeoutInterval(0.2);
        b.setSessionConfigurationFactory([] {
            OrvSessionConfiguration session = OrvSessionConfiguration::ephemeral();
            session.timeoutIntervalForRequest = 600;
            return session;
        });
    });
    const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/slow/3000")));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::Timeout);

    OrvRequestBuilder patient = OrvRequestBuilder::get("api", "/slow/400");
    patient.setTimeoutInterval(60);
    EXPECT_EQ(testsupport::runTask(manager().request<QJsonValue>(patient)).statusCode, 200) << "a time-out of its own wins";
}

TEST_F(ManagerTest, ShorthandCallsEncodeTheirParametersByMethod)
{
    configure([](auto &b) { b.setCommonParameters(OrvJSONValue(QJsonObject{{"c", 1}})); });
    const OrvJSONValue page(QJsonObject{{"page", 2}});
    const Echo got = Echo::fromJson(testsupport::runTask(manager().get<QJsonValue>("api", "/echo", page)).data);
    EXPECT_EQ(got.query, (QJsonObject{{"page", "2"}, {"c", "1"}}));
    EXPECT_TRUE(got.body.isEmpty());
    const Echo posted = Echo::fromJson(testsupport::runTask(manager().post<QJsonValue>("api", "/echo", page)).data);
    EXPECT_EQ(posted.bodyJson(), (QJsonObject{{"page", 2}, {"c", 1}}));
    EXPECT_EQ(posted.method, "POST");

    configure();
    const Echo deleted = Echo::fromJson(testsupport::runTask(manager().deleteRequest<QJsonValue>("api", "/echo")).data);
    EXPECT_EQ(deleted.method, "DELETE");
    EXPECT_TRUE(deleted.rawQuery.isEmpty());
    EXPECT_TRUE(deleted.body.isEmpty());
    EXPECT_EQ(Echo::fromJson(testsupport::runTask(manager().put<QJsonValue>("api", "/echo", page)).data).method, "PUT");
}

TEST_F(ManagerTest, CallbackCompletionRunsOnceOnTheContextThreadAfterTheCallReturns)
{
    configure();
    Received<OrvResponse<QJsonValue>> received;
    manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo").build(), qApp, received.completion());
    EXPECT_EQ(received.calls, 0) << "never before the call returns";
    received.waitForIt();
    EXPECT_EQ(received.calls, 1);
    EXPECT_TRUE(received.onMainThread);
    EXPECT_EQ(received.result->value().statusCode, 200);

    Received<OrvResponse<QJsonValue>> failed;
    manager().request<QJsonValue>(OrvRequestBuilder::get("nowhere", "/echo"), qApp, failed.completion());
    EXPECT_EQ(failed.calls, 0);
    failed.waitForIt();
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(errorAs<OrvNetworkError>(failed.result->error()).kind(), OrvNetworkError::Kind::InvalidURL);
}

TEST_F(ManagerTest, CancellingACallbackCallAtOnceCompletesItOnceWithAFailure)
{
    configure();
    Received<OrvRawResponse> received;
    auto handle = manager().requestRaw(OrvRequestBuilder::get("api", "/slow/2000").build(), nullptr, received.completion());
    handle->cancel();
    handle->cancel();
    received.waitForIt();
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(errorAs<OrvNetworkError>(received.result->error()).kind(), OrvNetworkError::Kind::RequestFailed);
    handle->cancel(); // after the end: nothing happens
}

TEST_F(ManagerTest, CallbackCallsWorkFromAnotherThread)
{
    configure();
    Received<OrvResponse<QJsonValue>> received;
    OrvNetworkManager *shared = &manager();
    std::thread caller(
        [shared, &received] { shared->get<QJsonValue>("api", "/echo", std::nullopt, qApp, received.completion()); });
    caller.join();
    received.waitForIt();
    EXPECT_EQ(received.calls, 1);
    EXPECT_TRUE(received.onMainThread);
    EXPECT_TRUE(received.result->hasValue());
}

TEST_F(ManagerTest, CallbackCallWhoseManagerWasResetBeforeItStartedCompletesWithAnError)
{
    configure();
    Received<OrvResponse<QJsonValue>> received;
    OrvNetworkManager *shared = &manager();
    std::thread caller(
        [shared, &received] { shared->get<QJsonValue>("api", "/echo", std::nullopt, nullptr, received.completion()); });
    caller.join();
    OrvNetworkManager::reset(); // before the main thread could start the call
    received.waitForIt();
    EXPECT_EQ(received.calls, 1);
    const auto error = errorAs<OrvNetworkError>(received.result->error());
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_TRUE(service().receivedRequests(QStringLiteral("/echo")).empty());
}

TEST_F(ManagerTest, APendingCallEndsNormallyWhenItsManagerIsResetOrReplaced)
{
    configure();
    Received<OrvResponse<QJsonValue>> afterReset;
    manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/slow/200"), nullptr, afterReset.completion());
    ASSERT_TRUE(testsupport::waitFor([this] { return service().receivedRequests(QStringLiteral("/slow/200")).size() == 1; }));
    OrvNetworkManager::reset();
    afterReset.waitForIt();
    EXPECT_EQ(afterReset.calls, 1);
    EXPECT_TRUE(afterReset.result->hasValue());

    configure();
    auto download = OrvDownloadRequestBuilder();
    download.setDomainKey("api").setPath("/slow/200");
    Received<OrvDownloadResponse> afterReconfigure;
    manager().download(download, nullptr, nullptr, afterReconfigure.completion());
    ASSERT_TRUE(testsupport::waitFor([this] { return service().receivedRequests(QStringLiteral("/slow/200")).size() == 2; }));
    configure();
    afterReconfigure.waitForIt();
    EXPECT_EQ(afterReconfigure.calls, 1);
    ASSERT_TRUE(afterReconfigure.result->hasValue());
    QFile::remove(afterReconfigure.result->value().localURL.toLocalFile());
}

// At the end of the process every session is finished on the main thread: the shared manager's
// call and the call of a manager replaced meanwhile both end cancelled, and a manager configured
// afterwards sends as usual.
TEST_F(ManagerTest, FinishingAllSessionsEndsEveryCallInFlight)
{
    service().holdAnswers("GET", QStringLiteral("/echo"));
    configure();
    Received<OrvResponse<QJsonValue>> ofReplaced;
    manager().get<QJsonValue>("api", "/echo", std::nullopt, nullptr, ofReplaced.completion());
    configure();
    Received<OrvResponse<QJsonValue>> ofShared;
    manager().get<QJsonValue>("api", "/echo", std::nullopt, nullptr, ofShared.completion());
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("GET", QStringLiteral("/echo")) == 2; }));

    OrvNetworkManager::finishAllSessions();
    for (Received<OrvResponse<QJsonValue>> *received : {&ofReplaced, &ofShared}) {
        received->waitForIt();
        EXPECT_EQ(received->calls, 1);
        EXPECT_TRUE(errorAs<OrvNetworkError>(received->result->error()).isCancellation());
    }
    service().releaseAnswers("GET", QStringLiteral("/echo"));

    configure();
    Received<OrvResponse<QJsonValue>> afterwards;
    manager().get<QJsonValue>("api", "/echo", std::nullopt, nullptr, afterwards.completion());
    afterwards.waitForIt();
    EXPECT_TRUE(afterwards.result->hasValue());
}

// Finishing right after sending, before the event loop has run once (as a test's tear-down does):
// what Qt queued for the replies, on the main thread and on the network thread (a body on its way
// there), must not run against the network manager that finishing deleted, whether the server
// answers or the connection is refused, and the event loops after it run as usual.
TEST_F(ManagerTest, FinishingBeforeTheEventLoopRunsLeavesNothingBehind)
{
    const testsupport::ClosedPort closed;
    OrvDomainManager::shared().configure(
        {{OrvEnvironment::production(),
          {{"api", baseUrl()}, {"closed", QStringLiteral("http://127.0.0.1:%1").arg(closed.port())}}}});
    configure();
    std::vector<std::unique_ptr<Received<OrvResponse<QJsonValue>>>> calls;
    for (const char *key : {"api", "closed"}) {
        calls.push_back(std::make_unique<Received<OrvResponse<QJsonValue>>>());
        manager().get<QJsonValue>(key, "/echo", std::nullopt, nullptr, calls.back()->completion());
        calls.push_back(std::make_unique<Received<OrvResponse<QJsonValue>>>());
        manager().post<QJsonValue>(key, "/echo", OrvJSONValue(QJsonObject{{"text", QString(4096, u'x')}}), nullptr,
                                   calls.back()->completion());
    }
    auto download = OrvDownloadRequestBuilder();
    download.setDomainKey("api").setPath("/echo");
    Received<OrvDownloadResponse> downloaded;
    manager().download(download, nullptr, nullptr, downloaded.completion());

    OrvNetworkManager::finishAllSessions();
    for (const auto &call : calls) {
        call->waitForIt();
        EXPECT_EQ(call->calls, 1);
        EXPECT_TRUE(errorAs<OrvNetworkError>(call->result->error()).isCancellation());
    }
    downloaded.waitForIt();
    EXPECT_TRUE(errorAs<OrvNetworkError>(downloaded.result->error()).isCancellation());

    configure();
    Received<OrvResponse<QJsonValue>> afterwards;
    manager().post<QJsonValue>("api", "/echo", OrvJSONValue(QJsonObject{{"text", "after"}}), nullptr, afterwards.completion());
    afterwards.waitForIt();
    EXPECT_TRUE(afterwards.result->hasValue());
}

namespace {

// A coroutine call awaiting /echo of the domain key, and whether it ended cancelled.
QCoro::Task<void> awaitEcho(const char *key, async::CancellationToken token, std::optional<bool> *endedCancelled)
{
    try {
        co_await OrvNetworkManager::shared().get<QJsonValue>(key, "/echo", std::nullopt, std::move(token));
        *endedCancelled = false;
    } catch (const OrvNetworkError &error) {
        *endedCancelled = error.isCancellation();
    }
}

// What a request interceptor keeps a call waiting for.
enum class Waiting {
    AdaptDecision, // its completion kept, for later
    RetryDecision, // its completion kept, for later
    RetryDelay,    // an hour
};

class KeepingWaiting : public OrvRequestInterceptor
{
public:
    explicit KeepingWaiting(Waiting waiting)
        : m_waiting(waiting)
    {
    }

    void adapt(OrvURLRequest request, AdaptCompletion completion) override
    {
        if (m_waiting == Waiting::AdaptDecision)
            m_adaptation = std::move(completion);
        else
            completion(OrvAdaptResult::success(std::move(request)));
    }
    void retry(const OrvClientRequest &, std::exception_ptr, RetryCompletion completion) override
    {
        m_askedToRetry = true;
        if (m_waiting == Waiting::RetryDecision)
            m_decision = std::move(completion);
        else
            completion(OrvRetryDecision::retryWithDelay(3600));
    }

    // Whether a call waits now for what the interceptor keeps it waiting for.
    bool keepsACallWaiting() const { return m_waiting == Waiting::AdaptDecision ? bool(m_adaptation) : m_askedToRetry; }

    // Gives the decisions it kept, late, and lets go of them: they hold what holds the interceptor.
    void decideLate()
    {
        if (const AdaptCompletion adaptation = std::exchange(m_adaptation, {}))
            adaptation(OrvAdaptResult::failure(nullptr));
        if (const RetryCompletion decision = std::exchange(m_decision, {}))
            decision(OrvRetryDecision::doNotRetry());
    }

private:
    Waiting m_waiting;
    bool m_askedToRetry = false;
    AdaptCompletion m_adaptation;
    RetryCompletion m_decision;
};

// Asks for a repetition of every response, after `delay` seconds; keeps the completion of its
// preparation for later, or gives it at once.
class AskingARepetition : public OrvResponseInterceptor
{
public:
    AskingARepetition(double delay, bool keepsPreparing)
        : m_delay(delay)
        , m_keepsPreparing(keepsPreparing)
    {
    }

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray>, std::optional<OrvHTTPResponse>, std::exception_ptr,
                                              std::shared_ptr<const OrvNetworkRequest>) override
    {
        m_asked = true;
        co_return OrvInterceptResult::retry(m_delay);
    }
    void handleRetry(std::shared_ptr<const OrvNetworkRequest>, std::optional<QByteArray>, RetryCompletion completion) override
    {
        if (m_keepsPreparing)
            m_preparation = std::move(completion);
        else
            completion(nullptr);
    }

    // Whether a call waits now for the repetition.
    bool keepsACallWaiting() const { return m_keepsPreparing ? bool(m_preparation) : m_asked; }

    // Ends the preparation it kept, late, and lets go of it.
    void prepareLate()
    {
        if (const RetryCompletion preparation = std::exchange(m_preparation, {}))
            preparation(nullptr);
    }

private:
    double m_delay;
    bool m_keepsPreparing;
    bool m_asked = false;
    RetryCompletion m_preparation;
};

} // namespace

// At the program's end no event loop runs after the finish, so the calls it ends resume inside it,
// through their response interceptors to the coroutines that await them: the one in flight, and
// the one whose cancellation was posted just before. A call on the finished shared manager ends
// cancelled without being sent.
TEST_F(ManagerTest, FinishingResumesTheCallsItEndsBeforeItReturns)
{
    service().holdAnswers("GET", QStringLiteral("/echo"));
    QStringList intercepted;
    configure([&intercepted](auto &b) { b.addResponseInterceptor(std::make_shared<Proceeding>("seen", &intercepted)); });
    std::optional<bool> inFlight;
    std::optional<bool> cancelledFirst;
    async::CancellationSource cancellation;
    QCoro::Task<void> first = awaitEcho("api", {}, &inFlight);
    QCoro::Task<void> second = awaitEcho("api", cancellation.token(), &cancelledFirst);
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("GET", QStringLiteral("/echo")) == 2; }));
    cancellation.cancel();

    OrvNetworkManager::finishAllSessions();
    EXPECT_EQ(inFlight, std::optional<bool>(true));
    EXPECT_EQ(cancelledFirst, std::optional<bool>(true));
    EXPECT_EQ(intercepted.size(), 2);
    service().releaseAnswers("GET", QStringLiteral("/echo"));

    std::optional<bool> afterwards;
    QCoro::Task<void> third = awaitEcho("api", {}, &afterwards);
    ASSERT_TRUE(testsupport::waitFor([&afterwards] { return afterwards.has_value(); }));
    EXPECT_TRUE(*afterwards);
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/echo")).size(), 2);
}

// Whatever a call waits for from its request interceptor (a decision, or the delay it decided
// before the next try), the finish ends it cancelled and it has resumed, up to the coroutine that
// awaits it, before the finish returns; the caller's cancellation ends it too, from the event loop.
// A decision that comes afterwards is dropped.
TEST_F(ManagerTest, FinishingOrCancellingEndsACallWaitingForItsRequestInterceptor)
{
    const testsupport::ClosedPort closed; // a refused send asks for a retry decision
    OrvDomainManager::shared().configure(
        {{OrvEnvironment::production(), {{"closed", QStringLiteral("http://127.0.0.1:%1").arg(closed.port())}}}});
    struct Case
    {
        const char *name;
        Waiting waiting;
    };
    for (const Case &c : {Case{"adapt decision", Waiting::AdaptDecision}, Case{"retry decision", Waiting::RetryDecision},
                          Case{"retry delay", Waiting::RetryDelay}}) {
        for (const bool byFinish : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byFinish ? ", ended by the finish" : ", cancelled by the caller"));
            const auto interceptor = std::make_shared<KeepingWaiting>(c.waiting);
            configure([&interceptor](auto &b) { b.addRequestInterceptor(interceptor); });
            async::CancellationSource caller;
            std::optional<bool> endedCancelled;
            QCoro::Task<void> call = awaitEcho("closed", caller.token(), &endedCancelled);
            ASSERT_TRUE(testsupport::waitFor([&interceptor] { return interceptor->keepsACallWaiting(); }));

            if (byFinish) {
                OrvNetworkManager::finishAllSessions();
            } else {
                caller.cancel();
                EXPECT_TRUE(testsupport::waitFor([&endedCancelled] { return endedCancelled.has_value(); }));
            }
            EXPECT_EQ(endedCancelled, std::optional<bool>(true));
            interceptor->decideLate();
            testsupport::flushPostedEvents();
        }
    }
}

// A call whose response interceptor asked for a repetition ends cancelled at the finish, before
// the finish returns, while it waits for the delay before the repetition or for the interceptor to
// prepare it; the repetition is not sent.
TEST_F(ManagerTest, FinishingEndsACallWaitingForARepetitionWhichIsNotSent)
{
    struct Case
    {
        const char *name;
        double delay;
        bool keepsPreparing;
    };
    for (const Case &c : {Case{"delay", 3600, false}, Case{"preparation", 0, true}}) {
        SCOPED_TRACE(c.name);
        const auto interceptor = std::make_shared<AskingARepetition>(c.delay, c.keepsPreparing);
        configure([&interceptor](auto &b) { b.addResponseInterceptor(interceptor); });
        const qsizetype sentBefore = service().receivedRequests(QStringLiteral("/echo")).size();
        std::optional<bool> endedCancelled;
        QCoro::Task<void> call = awaitEcho("api", {}, &endedCancelled);
        ASSERT_TRUE(testsupport::waitFor([&interceptor] { return interceptor->keepsACallWaiting(); }));

        OrvNetworkManager::finishAllSessions();
        EXPECT_EQ(endedCancelled, std::optional<bool>(true));
        interceptor->prepareLate();
        testsupport::flushPostedEvents();
        EXPECT_EQ(service().receivedRequests(QStringLiteral("/echo")).size(), sentBefore + 1);
    }
}

TEST_F(ManagerTest, ErrorsThrownInsideTheLibraryAreCaughtByTypeOutsideIt)
{
    OrvTokenRefreshManager::shared().setRefreshTokenHandler([]() -> QCoro::Task<void> { return async::sleepFor(1s); });
    async::CancellationSource source;
    source.cancel();
    StdoutCapture quiet;
    bool caught = false;
    try {
        testsupport::runTask(OrvTokenRefreshManager::shared().handleTokenExpired(source.token()));
    } catch (const async::CancelledError &) {
        caught = true;
    }
    EXPECT_TRUE(caught) << "async::CancelledError thrown in libOrvNetwork.so is caught by its type here";

    configure();
    const async::Error error = expectError<async::Error>(manager().request<QJsonValue>(OrvRequestBuilder::get("nowhere", "/")));
    EXPECT_EQ(error.domain(), QStringLiteral("OrvNetwork.OrvNetworkError")) << "caught through the shared base";
}
