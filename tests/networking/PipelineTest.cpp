#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"
#include "tools/dev-service/routes/Routes.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvBasicRequest.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvURLError.h"

#include "async/CancellationToken.h"
#include "async/Sleep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;
using devservice::DevResponse;

namespace {

// A request type of the caller's own, as the application declares them.
struct CustomRequest : OrvNetworkRequest
{
    OrvDomainKey key = "api";
    QString requestPath = QStringLiteral("/echo");
    std::optional<QByteArray> body;
    std::optional<OrvJSONValue> parameters;
    std::optional<double> timeout;

    OrvDomainKey domainKey() const override { return key; }
    QString path() const override { return requestPath; }
    OrvHTTPMethod method() const override { return OrvHTTPMethod::post(); }
    std::optional<QByteArray> rawBody() const override { return body; }
    std::optional<OrvJSONValue> requestParameters() const override { return parameters; }
    std::optional<double> timeoutInterval() const override { return timeout; }
};

// Records what it was shown and answers with the verdicts it was given, one per call.
class ScriptedInterceptor : public OrvResponseInterceptor
{
public:
    explicit ScriptedInterceptor(QList<OrvInterceptResult> verdicts = {})
        : m_verdicts(std::move(verdicts))
    {
    }

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error, std::shared_ptr<const OrvNetworkRequest>) override
    {
        seenData.append(data);
        seenStatus.append(response ? response->statusCode : 0);
        seenErrors.append(error);
        co_return m_verdicts.isEmpty() ? OrvInterceptResult::proceed() : m_verdicts.takeFirst();
    }

    void handleRetry(std::shared_ptr<const OrvNetworkRequest> request, std::optional<QByteArray> originalData,
                     RetryCompletion completion) override
    {
        ++retries;
        if (onRetry)
            onRetry();
        OrvResponseInterceptor::handleRetry(std::move(request), std::move(originalData), std::move(completion));
    }

    QList<std::optional<QByteArray>> seenData;
    QList<qint64> seenStatus;
    QList<std::exception_ptr> seenErrors;
    int retries = 0;
    std::function<void()> onRetry;

private:
    QList<OrvInterceptResult> m_verdicts;
};

// Records the URL of every request it adapts.
class UrlRecorder : public OrvRequestInterceptor
{
public:
    void adapt(OrvURLRequest request, AdaptCompletion completion) override
    {
        urls.append(request.url.toString());
        completion(OrvAdaptResult::success(std::move(request)));
    }
    void retry(const OrvClientRequest &, std::exception_ptr, RetryCompletion completion) override
    {
        completion(OrvRetryDecision::doNotRetry());
    }

    QStringList urls;
};

// Finishes adapting from the event loop, after running `during` inside adapt.
class LateAdapter : public OrvRequestInterceptor
{
public:
    explicit LateAdapter(std::function<void()> during)
        : m_during(std::move(during))
    {
    }
    void adapt(OrvURLRequest request, AdaptCompletion completion) override
    {
        m_during();
        QTimer::singleShot(0, [request, completion] { completion(OrvAdaptResult::success(request)); });
    }
    void retry(const OrvClientRequest &, std::exception_ptr, RetryCompletion completion) override
    {
        completion(OrvRetryDecision::doNotRetry());
    }

private:
    std::function<void()> m_during;
};

// A server behind a slow link, on a thread of its own so that its pace never waits for the
// client's event loop. For its first `slowFor`, by its own clock, it reads at most 32 KiB every
// 10 ms; then it reads the rest at once and answers {} when the whole body has arrived. The
// client sees its body move in small steps all along, and once the link is fast nothing that
// the client has written waits in the socket buffers long enough to look like silence.
class SlowLinkServer
{
public:
    explicit SlowLinkServer(std::chrono::milliseconds slowFor)
        : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("the slow-link server could not listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, slowFor] { serve(slowFor); });
    }

    ~SlowLinkServer()
    {
        ::shutdown(m_listener, SHUT_RDWR); // ends a wait for a client that never came
        m_thread.join();
        ::close(m_listener);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/upload").arg(m_port); }

private:
    void serve(std::chrono::milliseconds slowFor)
    {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const auto slowUntil = std::chrono::steady_clock::now() + slowFor;
        QByteArray received;
        qint64 expected = -1;
        std::vector<char> buffer(1024 * 1024);
        while (expected < 0 || received.size() < expected) {
            const bool slow = std::chrono::steady_clock::now() < slowUntil;
            const ssize_t count = ::recv(client, buffer.data(), slow ? 32 * 1024 : buffer.size(), 0);
            if (count <= 0)
                break; // the client gave up
            received.append(buffer.data(), count);
            if (expected < 0)
                expected = expectedLength(received);
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (expected >= 0 && received.size() >= expected) {
            const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
            (void)::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    // The length of the whole request once its headers are in, else -1.
    static qint64 expectedLength(const QByteArray &received)
    {
        const qsizetype headersEnd = received.indexOf("\r\n\r\n");
        if (headersEnd < 0)
            return -1;
        const QByteArray headers = received.left(headersEnd).toLower();
        const qsizetype field = headers.indexOf("content-length:");
        const qsizetype lineEnd = headers.indexOf("\r\n", field);
        return headersEnd + 4 + headers.mid(field + 15, lineEnd < 0 ? -1 : lineEnd - field - 15).trimmed().toLongLong();
    }

    int m_listener;
    quint16 m_port = 0;
    std::thread m_thread;
};

class CustomError : public std::runtime_error
{
public:
    CustomError()
        : std::runtime_error("custom failure")
    {
    }
};

} // namespace

class PipelineTest : public NetworkTest
{
protected:
    template<typename T = QJsonValue>
    OrvResponse<T> call(const OrvRequestBuilder &builder)
    {
        return testsupport::runTask(manager().request<T>(builder));
    }

    Echo echo(const OrvRequestBuilder &builder) { return Echo::fromJson(call(builder).data); }

    std::shared_ptr<ScriptedInterceptor> addScripted(QList<OrvInterceptResult> verdicts = {})
    {
        auto interceptor = std::make_shared<ScriptedInterceptor>(std::move(verdicts));
        manager().addResponseInterceptor(interceptor);
        return interceptor;
    }
};

TEST_F(PipelineTest, TypedCallDecodesTheBodyWithStatusHeadersAndMetrics)
{
    configure();
    const OrvResponse<QJsonObject> response = call<QJsonObject>(OrvRequestBuilder::get("api", "/health"));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.data.value(QStringLiteral("code")).toInt(-1), 0);
    EXPECT_EQ(response.headers.value(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    EXPECT_FALSE(response.headers.contains(QStringLiteral("content-type"))) << "header names keep their case";
    ASSERT_TRUE(response.metrics.has_value());
    EXPECT_EQ(response.metrics->redirectCount, 0);
    EXPECT_EQ(response.metrics->transactionCount, 1);
}

TEST_F(PipelineTest, MetricsCountTheRedirectsFollowed)
{
    configure();
    const OrvResponse<QJsonValue> response = call(OrvRequestBuilder::get("api", "/redirect/2"));
    EXPECT_EQ(Echo::fromJson(response.data).path, QStringLiteral("/redirect/0"));
    ASSERT_TRUE(response.metrics.has_value());
    EXPECT_EQ(response.metrics->redirectCount, 2);
    EXPECT_EQ(response.metrics->transactionCount, 3);
}

TEST_F(PipelineTest, CredentialsNeverFollowARedirectToAnotherOrigin)
{
    configure();
    devservice::DevService elsewhere;
    devservice::installRoutes(elsewhere);
    ASSERT_NE(elsewhere.listen(), 0);
    const QByteArray target = elsewhere.baseUrl().toString().toUtf8() + "/echo";
    service().addRoute("GET", QStringLiteral("/away"), [target](const devservice::DevRequest &) {
        return devservice::DevResponse::raw({}, "text/plain", 302).withHeader("Location", target);
    });
    const QHash<QString, QString> bearer{{QStringLiteral("Authorization"), QStringLiteral("Bearer secret")}};

    // Within the origin the credentials go along; to another origin the call fails instead.
    EXPECT_EQ(
        echo(OrvRequestBuilder::get("api", "/redirect/1").setHeaders(bearer)).headers.value(QStringLiteral("authorization")),
        QStringLiteral("Bearer secret"));
    const auto refused = expectError<OrvNetworkError>(
        manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/away").setHeaders(bearer)));
    EXPECT_EQ(refused.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_TRUE(elsewhere.receivedRequests().empty());

    // Without credentials the redirect is followed as usual.
    EXPECT_EQ(echo(OrvRequestBuilder::get("api", "/away")).path, QStringLiteral("/echo"));
    EXPECT_EQ(elsewhere.receivedRequests().size(), 1u);
}

TEST_F(PipelineTest, CredentialsFollowRedirectsWithinTheirOriginUpToTheLimit)
{
    configure();
    const QHash<QString, QString> bearer{{QStringLiteral("Authorization"), QStringLiteral("Bearer secret")}};
    for (const int hops : {2, 3, 10, 50}) {
        SCOPED_TRACE(hops);
        const OrvResponse<QJsonValue> response = call(
            OrvRequestBuilder::get("api", QStringLiteral("/redirect/%1").arg(hops)).setHeaders(bearer));
        const Echo target = Echo::fromJson(response.data);
        EXPECT_EQ(target.path, QStringLiteral("/redirect/0"));
        EXPECT_EQ(target.headers.value(QStringLiteral("authorization")).toString(), QStringLiteral("Bearer secret"));
        ASSERT_TRUE(response.metrics.has_value());
        EXPECT_EQ(response.metrics->redirectCount, hops);
    }

    // One hop more than Qt's limit of 50 fails, with credentials or without.
    for (const bool withCredentials : {true, false}) {
        SCOPED_TRACE(withCredentials ? "with credentials" : "without credentials");
        OrvRequestBuilder tooLong = OrvRequestBuilder::get("api", "/redirect/51");
        if (withCredentials)
            tooLong.setHeaders(bearer);
        const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(tooLong));
        EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
        EXPECT_EQ(errorAs<OrvURLError>(error.underlyingError()).urlErrorCode(), OrvURLError::Code::HTTPTooManyRedirects);
    }
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/redirect/0")).size(), 4) << "the long chains never reached their end";
}

TEST_F(PipelineTest, UrlIsTheBaseUrlFollowedDirectlyByThePath)
{
    OrvDomainManager::shared().configure({{OrvEnvironment::production(), {{"api", baseUrl()}, {"slashed", baseUrl() + "/"}}}});
    auto recorder = std::make_shared<UrlRecorder>();
    configure([&recorder](auto &b) { b.addRequestInterceptor(recorder); });
    EXPECT_EQ(echo(OrvRequestBuilder::get("api", "/echo/x?y=1")).path, QStringLiteral("/echo/x"));
    // A base URL ending in a slash and a path starting with one give a double slash.
    echo(OrvRequestBuilder::get("slashed", "/echo"));
    EXPECT_EQ(recorder->urls, (QStringList{baseUrl() + "/echo/x?y=1", baseUrl() + "//echo"}));
}

TEST_F(PipelineTest, EmptyDomainKeyTakesThePathAsTheWholeUrl)
{
    configure();
    const Echo answer = echo(OrvRequestBuilder::get("", url(QStringLiteral("/echo/whole")).toString()));
    EXPECT_EQ(answer.path, QStringLiteral("/echo/whole"));
    EXPECT_EQ(answer.headers.value(QStringLiteral("x-orv-domain-key")).toString(QStringLiteral("missing")), QString())
        << "without the common-headers interceptor the markers reach the server; the key marker is empty";
}

TEST_F(PipelineTest, UnresolvableUrlFailsWithInvalidUrlAndSendsNothing)
{
    OrvDomainManager::shared().registerEnvironment(OrvEnvironment::test(QStringLiteral("x")), {{"testOnly", baseUrl()}},
                                                   OrvDomainManager::MergeStrategy::Merge);
    configure();
    struct Case
    {
        const char *name;
        OrvDomainKey key;
        QString path;
        QString printed;
    };
    const Case cases[] = {
        {"key of another environment", "testOnly", QStringLiteral("/echo"),
         QStringLiteral("❌ [OrvDomainManager] 域名 testOnly 在当前环境(生产环境)下未配置")},
        {"unknown key", "nowhere", QStringLiteral("/echo"), QStringLiteral("❌ [OrvDomainManager] 未找到域名配置: nowhere")},
        {"no complete URL", "", QStringLiteral("just/a/path"), QString()},
        {"malformed URL", "", QStringLiteral("http://[bad"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StdoutCapture output;
        const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get(c.key, c.path)));
        EXPECT_EQ(error.kind(), OrvNetworkError::Kind::InvalidURL);
        if (!c.printed.isEmpty()) {
            EXPECT_TRUE(output.lines().contains(c.printed)) << qPrintable(output.text());
        }
    }
    EXPECT_TRUE(service().receivedRequests().empty());
}

TEST_F(PipelineTest, MarkerHeadersAreSetByTheManagerAndRemovedByTheAuthInterceptor)
{
    configure();
    OrvRequestBuilder builder = OrvRequestBuilder::get("api", "/echo");
    builder.setHeaders(QHash<QString, QString>{{"x-orv-domain-key", "forged"}, {"X-Own", "1"}}).setRequiresCommonHeaders(false);
    const Echo plain = echo(builder);
    EXPECT_EQ(plain.headers.value(QStringLiteral("x-orv-domain-key")).toString(), QStringLiteral("api"));
    EXPECT_EQ(plain.headers.value(QStringLiteral("x-orv-requires-common-headers")).toString(), QStringLiteral("0"));

    configure([](auto &b) {
        b.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
        b.setCommonHeaders({{"X-Common", "c"}});
    });
    const Echo adapted = echo(builder);
    EXPECT_FALSE(adapted.headers.contains(QStringLiteral("x-orv-domain-key")));
    EXPECT_FALSE(adapted.headers.contains(QStringLiteral("x-orv-requires-common-headers")));
    EXPECT_FALSE(adapted.headers.contains(QStringLiteral("x-common"))) << "common headers are off for this request";
    EXPECT_EQ(adapted.headers.value(QStringLiteral("x-own")).toString(), QStringLiteral("1"));
}

TEST_F(PipelineTest, CommonHeadersAreAskedForTheDomainKeyAndTheRequestsOwnWin)
{
    QList<std::optional<OrvDomainKey>> asked;
    configure([&asked](auto &b) {
        b.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
        b.setCommonHeadersProvider([&asked](const std::optional<OrvDomainKey> &key) {
            asked.append(key);
            return OrvHTTPHeaders{{"Authorization", "Bearer common"}, {"X-Client", "vendral"}};
        });
    });
    OrvRequestBuilder builder = OrvRequestBuilder::get("api", "/echo");
    builder.setHeaders(QHash<QString, QString>{{"authorization", "Bearer own"}});
    const Echo answer = echo(builder);
    EXPECT_EQ(answer.headers.value(QStringLiteral("authorization")).toString(), QStringLiteral("Bearer own"));
    EXPECT_EQ(answer.headers.value(QStringLiteral("x-client")).toString(), QStringLiteral("vendral"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), OrvDomainKey("api"));
    const auto &received = service().receivedRequests().back().headers;
    EXPECT_EQ(
        std::count_if(received.cbegin(), received.cend(), [](const auto &h) { return h.first.toLower() == "authorization"; }), 1);
}

TEST_F(PipelineTest, TimeOutOfTheRequestOrTheConfigurationEndsWithTimeout)
{
    configure();
    OrvRequestBuilder own = OrvRequestBuilder::get("api", "/slow/3000");
    own.setTimeoutInterval(0.2);
    EXPECT_EQ(expectError<OrvNetworkError>(manager().request<QJsonValue>(own)).kind(), OrvNetworkError::Kind::Timeout);

    configure([](auto &b) { b.setTimeoutInterval(0.2); });
    EXPECT_EQ(expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/slow/3000"))).kind(),
              OrvNetworkError::Kind::Timeout);
}

TEST_F(PipelineTest, ABodyStillOnItsWayOutCountsAsProgressForTheTimeOut)
{
    configure();
    // The server cannot answer before six seconds have passed, twice the time-out, and says
    // nothing until then; all the while the body leaves in small steps. The time-out also counts
    // the silence before the first byte (the proxy lookup, the connection) and after the last,
    // which a loaded machine stretches: it is three seconds rather than the usual one for that.
    SlowLinkServer server(std::chrono::seconds(6));
    CustomRequest upload;
    upload.requestPath = server.url();
    upload.key = "";
    upload.timeout = 3.0;
    upload.body = QByteArray(48 * 1024 * 1024, 'x');
    EXPECT_EQ(testsupport::runTask(manager().requestRaw(upload)).statusCode, 200);
}

TEST_F(PipelineTest, RawBodyIsSentUnchangedWithoutAnyParameters)
{
    int providerCalls = 0;
    configure([&providerCalls](auto &b) {
        b.setCommonParametersProvider([&providerCalls]() -> std::optional<OrvJSONValue> {
            ++providerCalls;
            return OrvJSONValue(QJsonObject{{"common", 1}});
        });
    });
    CustomRequest request;
    request.body = QByteArray("raw \x01 bytes");
    request.parameters = OrvJSONValue(QJsonObject{{"own", 1}});
    const Echo answer = Echo::fromJson(testsupport::runTask(manager().request<QJsonValue>(request)).data);
    EXPECT_EQ(answer.body.toUtf8(), QByteArray("raw \x01 bytes"));
    EXPECT_TRUE(answer.rawQuery.isEmpty());
    EXPECT_EQ(providerCalls, 0);
}

TEST_F(PipelineTest, CommonAndRequestParametersAreMergedAndEncoded)
{
    struct Case
    {
        const char *name;
        OrvHTTPMethod method;
        std::optional<OrvJSONValue> common;
        std::optional<OrvJSONValue> own;
        QString expectedBody;  // JSON text, or empty
        QString expectedQuery; // decoded query, or empty
    };
    const QJsonObject common{{"a", 1}, {"nested", QJsonObject{{"x", 1}, {"y", 2}}}};
    const Case cases[] = {
        {"deep merge, request wins",
         "POST",
         OrvJSONValue(common),
         OrvJSONValue(QJsonObject{{"nested", QJsonObject{{"y", 3}}}, {"b", 2}}),
         R"({"a":1,"b":2,"nested":{"x":1,"y":3}})",
         {}},
        {"array replaces common object", "POST", OrvJSONValue(common), OrvJSONValue(QJsonArray{1, 2}), "[1,2]", {}},
        {"only common on GET", "GET", OrvJSONValue(QJsonObject{{"page", 2}}), std::nullopt, {}, "page=2"},
        {"only common on POST", "POST", OrvJSONValue(QJsonObject{{"page", 2}}), std::nullopt, R"({"page":2})", {}},
        {"nothing at all", "POST", std::nullopt, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configure([&c](auto &b) {
            if (c.common)
                b.setCommonParameters(*c.common);
        });
        OrvRequestBuilder builder;
        builder.setDomainKey("api").setPath("/echo").setMethod(c.method).setRequestParameters(c.own);
        const Echo answer = echo(builder);
        if (c.expectedBody.isEmpty()) {
            EXPECT_TRUE(answer.body.isEmpty()) << qPrintable(answer.body);
        } else {
            EXPECT_EQ(QJsonDocument::fromJson(answer.body.toUtf8()), QJsonDocument::fromJson(c.expectedBody.toUtf8()));
        }
        EXPECT_EQ(QUrl::fromPercentEncoding(answer.rawQuery.toUtf8()), c.expectedQuery);
    }
}

TEST_F(PipelineTest, TheCallsJsonEncoderWritesBothParameterSetsInTheQueryAndTheBody)
{
    configure([](auto &b) { b.setCommonParameters(OrvJSONValue(QJsonObject{{"deviceId", "d"}})); });
    OrvRequestBuilder get = OrvRequestBuilder::getWithQuery("api", "/echo", OrvJSONValue(QJsonObject{{"pageSize", 2}}));
    get.setJSONEncoder(OrvJSONEncoder::make(OrvJSONEncoder::KeyEncodingStrategy::ConvertToSnakeCase));
    const Echo query = echo(get);
    EXPECT_EQ(query.query.value(QStringLiteral("device_id")).toString(), QStringLiteral("d"));
    EXPECT_EQ(query.query.value(QStringLiteral("page_size")).toString(), QStringLiteral("2"));

    // A JSON parameter encoder made around its own encoder still writes with the configuration's.
    configure([](auto &b) { b.setJSONEncoder(OrvJSONEncoder::make(OrvJSONEncoder::KeyEncodingStrategy::ConvertToSnakeCase)); });
    OrvRequestBuilder post = OrvRequestBuilder::post("api", "/echo");
    post.setRequestParameters(OrvJSONValue(QJsonObject{{"userName", "n"}}))
        .setRequestEncoder(OrvParameterEncoder::json(OrvJSONEncoder::make()));
    post.setJSONEncoder(nullptr);
    EXPECT_EQ(echo(post).bodyJson(), (QJsonObject{{"user_name", "n"}}));
}

TEST_F(PipelineTest, EmptyBodiesFailTypedDecodingButRawCallsReturnThem)
{
    configure();
    const auto typed = expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/empty/204")));
    EXPECT_EQ(typed.kind(), OrvNetworkError::Kind::DecodingFailed);
    EXPECT_TRUE(typed.localizedDescription().startsWith(QStringLiteral("数据解析失败: ")));

    const OrvRawResponse raw = testsupport::runTask(manager().requestRaw(OrvRequestBuilder::get("api", "/empty/204").build()));
    EXPECT_EQ(raw.statusCode, 204);
    EXPECT_TRUE(raw.data.isEmpty());
}

TEST_F(PipelineTest, BodyThatDoesNotDecodeFailsWithDecodingFailed)
{
    configure();
    const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/text")));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::DecodingFailed);
    EXPECT_NO_THROW(errorAs<OrvJSONCodingError>(error.underlyingError()));
}

TEST_F(PipelineTest, RejectedStatusReachesTheInterceptorsWithItsBodyThenFailsWithStatusCode)
{
    configure();
    const auto interceptor = addScripted();
    const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/status/404")));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::StatusCode);
    EXPECT_EQ(error.httpStatusCode(), 404);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("HTTP状态码错误: 404"));
    ASSERT_EQ(interceptor->seenData.size(), 1);
    ASSERT_TRUE(interceptor->seenData.first().has_value());
    EXPECT_TRUE(interceptor->seenData.first()->contains("/status/404"));
    EXPECT_EQ(interceptor->seenStatus.first(), 404);
    EXPECT_EQ(errorAs<OrvHTTPClientError>(interceptor->seenErrors.first()).kind(),
              OrvHTTPClientError::Kind::UnacceptableStatusCode);
}

TEST_F(PipelineTest, ARetryVerdictRepeatsTheCallOnceOnly)
{
    configure();
    const auto interceptor = addScripted({OrvInterceptResult::retry(0), OrvInterceptResult::retry(0)});
    const Echo answer = echo(OrvRequestBuilder::get("api", "/echo"));
    EXPECT_EQ(answer.path, QStringLiteral("/echo"));
    EXPECT_EQ(interceptor->retries, 1);
    EXPECT_EQ(interceptor->seenData.size(), 2) << "the repetition is judged too, its retry counts as proceed";
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/echo")).size(), 2);
}

TEST_F(PipelineTest, AFailVerdictEndsTheCallWithItsErrorAndLaterInterceptorsAreNotAsked)
{
    configure();
    const auto first = addScripted();
    const auto second = addScripted({OrvInterceptResult::fail(CustomError())});
    const auto third = addScripted();
    expectError<CustomError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo")));
    EXPECT_EQ(first->seenData.size(), 1);
    EXPECT_EQ(second->seenData.size(), 1);
    EXPECT_TRUE(third->seenData.isEmpty());
}

TEST_F(PipelineTest, AFailingHandleRetryEndsTheCallWithItsError)
{
    class FailingRetry : public ScriptedInterceptor
    {
    public:
        FailingRetry()
            : ScriptedInterceptor({OrvInterceptResult::retry(0)})
        {
        }
        void handleRetry(std::shared_ptr<const OrvNetworkRequest>, std::optional<QByteArray>, RetryCompletion completion) override
        {
            completion(std::make_exception_ptr(CustomError()));
        }
    };
    configure();
    manager().addResponseInterceptor(std::make_shared<FailingRetry>());
    expectError<CustomError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo")));
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/echo")).size(), 1);
}

TEST_F(PipelineTest, ARepetitionWhoseUrlCanNoLongerBeBuiltFailsWithInvalidUrl)
{
    configure();
    const auto interceptor = addScripted({OrvInterceptResult::retry(0)});
    interceptor->onRetry = [] { OrvDomainManager::shared().removeDomain("api"); };
    const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo")));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::InvalidURL);
}

TEST_F(PipelineTest, CancellingDuringTheFirstSendAbortsItAfterTheInterceptorsHaveRun)
{
    configure();
    const auto interceptor = addScripted();
    async::CancellationSource source;
    // Cancelled while the service holds the request back.
    QObject::connect(&service(), &devservice::DevService::requestReceived, &service(), [&source] { source.cancel(); });
    const auto error = expectError<OrvNetworkError>(
        manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/slow/5000"), source.token()));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    const auto cause = errorAs<async::Error>(error.underlyingError());
    EXPECT_EQ(cause.domain(), QStringLiteral("Cancelled"));
    EXPECT_EQ(cause.code(), -999);
    ASSERT_EQ(interceptor->seenErrors.size(), 1);
    EXPECT_EQ(errorAs<OrvHTTPClientError>(interceptor->seenErrors.first()).kind(), OrvHTTPClientError::Kind::ExplicitlyCancelled);

    async::CancellationSource already;
    already.cancel();
    EXPECT_EQ(expectError<OrvNetworkError>(manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo"), already.token()))
                  .kind(),
              OrvNetworkError::Kind::RequestFailed);
    EXPECT_TRUE(service().receivedRequests(QStringLiteral("/echo")).empty())
        << "a request cancelled before it leaves is not sent";
}

TEST_F(PipelineTest, CancellingWhileAnInterceptorIsStillAdaptingSendsNothing)
{
    async::CancellationSource source;
    configure([&source](auto &b) { b.addRequestInterceptor(std::make_shared<LateAdapter>([&source] { source.cancel(); })); });
    const auto error = expectError<OrvNetworkError>(
        manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo"), source.token()));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_EQ(errorAs<async::Error>(error.underlyingError()).code(), -999);
    EXPECT_TRUE(service().receivedRequests(QStringLiteral("/echo")).empty());
}

TEST_F(PipelineTest, CancellingAfterTheFirstResponseDoesNotStopTheRepetition)
{
    configure();
    async::CancellationSource source;
    const auto interceptor = addScripted({OrvInterceptResult::retry(0.2)});
    // Cancelled once the first response has been judged, before the repetition is sent.
    interceptor->onRetry = [&source] { source.cancel(); };
    const OrvResponse<QJsonValue> response = testsupport::runTask(
        manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/echo"), source.token()));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(interceptor->retries, 1);
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/echo")).size(), 2);
}

TEST_F(PipelineTest, ABodyThatFailsToDecompressFailsTheCallThoughTheStatusWas200)
{
    configure();
    EXPECT_EQ(echo(OrvRequestBuilder::get("api", "/deflate")).path, QStringLiteral("/deflate")) << "a sound body is decompressed";

    const auto raw = expectError<OrvNetworkError>(manager().requestRaw(OrvRequestBuilder::get("api", "/gzip/corrupt").build()));
    EXPECT_EQ(raw.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_TRUE(
        errorAs<OrvURLError>(raw.underlyingError()).localizedDescription().startsWith(QStringLiteral("Decompression failed")));
    const auto typed = expectError<OrvNetworkError>(
        manager().request<QJsonValue>(OrvRequestBuilder::get("api", "/gzip/corrupt")));
    EXPECT_EQ(typed.kind(), OrvNetworkError::Kind::RequestFailed);
}

TEST_F(PipelineTest, EveryErrorStatusFailsWithStatusCodeWhateverErrorQtMakesOfIt)
{
    configure();
    // Qt reports 400 and 418 as protocol errors, 401 as an authentication error, the others as
    // content or server errors; each is an answer all the same.
    for (const int status : {400, 401, 403, 404, 409, 418, 422, 500, 503, 504}) {
        SCOPED_TRACE(status);
        const auto error = expectError<OrvNetworkError>(
            manager().request<QJsonValue>(OrvRequestBuilder::get("api", QStringLiteral("/status/%1").arg(status))));
        EXPECT_EQ(error.kind(), OrvNetworkError::Kind::StatusCode);
        EXPECT_EQ(error.httpStatusCode(), status);
    }
}

TEST_F(PipelineTest, TransportFailureIsRequestFailedCarryingTheUrlError)
{
    configure();
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    const auto error = expectError<OrvNetworkError>(
        manager().request<QJsonValue>(OrvRequestBuilder::get("", QStringLiteral("http://127.0.0.1:%1/x").arg(port))));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_EQ(errorAs<OrvURLError>(error.underlyingError()).urlErrorCode(), OrvURLError::Code::CannotConnectToHost);
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("网络请求失败: ")));
}

TEST_F(PipelineTest, AcceptHeaderThatTheResponseDoesNotMatchFailsValidation)
{
    configure();
    OrvRequestBuilder builder = OrvRequestBuilder::get("api", "/echo");
    builder.setHeaders(QHash<QString, QString>{{"Accept", "application/xml"}});
    const auto error = expectError<OrvNetworkError>(manager().request<QJsonValue>(builder));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_EQ(errorAs<OrvHTTPClientError>(error.underlyingError()).kind(), OrvHTTPClientError::Kind::UnacceptableContentType);

    builder.setHeaders(QHash<QString, QString>{{"Accept", "text/html, application/*;q=0.8"}});
    EXPECT_EQ(echo(builder).path, QStringLiteral("/echo"));
}

TEST_F(PipelineTest, SnakeCaseDecoderReadsCamelCaseFields)
{
    struct Profile
    {
        QString userName;
        static Profile fromJson(const QJsonValue &json)
        {
            const QJsonObject object = json.toObject();
            if (!object.contains(QStringLiteral("userName")))
                throw OrvJSONCodingError::keyNotFound(QStringLiteral("userName"));
            return {object.value(QStringLiteral("userName")).toString()};
        }
    };
    configure([](auto &b) { b.setJSONDecoder(OrvJSONDecoder::make(OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase)); });
    service().addRoute("GET", QStringLiteral("/profile"), [](const devservice::DevRequest &) {
        return DevResponse::json(QJsonObject{{"user_name", "ada"}});
    });
    EXPECT_EQ(call<Profile>(OrvRequestBuilder::get("api", "/profile")).data.userName, QStringLiteral("ada"));

    OrvRequestBuilder own = OrvRequestBuilder::get("api", "/profile");
    own.setJSONDecoder(OrvJSONDecoder::make());
    const auto error = expectError<OrvNetworkError>(manager().request<Profile>(own));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::DecodingFailed);
    EXPECT_EQ(errorAs<OrvJSONCodingError>(error.underlyingError()).kind(), OrvJSONCodingError::Kind::KeyNotFound);
}

TEST_F(PipelineTest, RawCallsAcceptAnEmptyBodyOnlyForNoContentStatusesHeadAndPut)
{
    configure();
    service().scriptNext("PUT", QStringLiteral("/echo"), DevResponse::raw({}, "text/plain", 200));
    struct Case
    {
        const char *name;
        OrvHTTPMethod method;
        QString path;
        bool accepted;
    };
    for (const Case &c :
         {Case{"GET 200", "GET", QStringLiteral("/empty/200"), false}, Case{"GET 204", "GET", QStringLiteral("/empty/204"), true},
          Case{"GET 205", "GET", QStringLiteral("/empty/205"), true}, Case{"HEAD", "HEAD", QStringLiteral("/echo"), true},
          Case{"PUT 200", "PUT", QStringLiteral("/echo"), true}}) {
        SCOPED_TRACE(c.name);
        OrvRequestBuilder builder;
        builder.setDomainKey("api").setPath(c.path).setMethod(c.method);
        if (c.accepted) {
            EXPECT_TRUE(testsupport::runTask(manager().requestRaw(builder.build())).data.isEmpty());
        } else {
            const auto error = expectError<OrvNetworkError>(manager().requestRaw(builder.build()));
            EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
        }
    }
}
