#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvNetworkError.h"

#include <QJsonDocument>

using devservice::DevResponse;

namespace {

const QString scriptedPath = QStringLiteral("/scripted");

HTTPAPIRequest get(const QString &path, OrvJSONValue body = QJsonObject(),
                   std::optional<AppJSONDecoderStrategy> decoder = std::nullopt)
{
    // No resends: a refused call should fail at once.
    return HTTPAPIRequest(AppDomainKey::asrApiKey, path, OrvHTTPMethod::get(), std::move(body), decoder, std::nullopt,
                          std::nullopt, OrvRetryConfiguration(0, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::never()));
}

} // namespace

class EnvelopeTest : public RequestLayerTest
{
protected:
    void script(const QByteArray &body) { service().scriptNext("GET", scriptedPath, DevResponse::raw(body, "application/json")); }
};

TEST_F(EnvelopeTest, OnlyCodeZeroWithAPayloadSucceeds)
{
    struct Case
    {
        const char *name;
        const char *body;
        std::optional<AppHttpServiceError::Kind> error; // none: success, or a decoding failure when decodes is false
        qint64 serviceCode = 0;
        QString description;
        bool decodes = true;
    };
    const auto noText = [](const char *code) {
        return localizedFormat(QStringLiteral("networking_request_failed_with_code"), {QString::fromLatin1(code)});
    };
    const QString parseFailed = localizedString(QStringLiteral("networking_auth_service_data_parse_failed"));
    const QList<Case> cases = {
        {"code 0 with data", R"({"code":0,"data":{"a":1}})", std::nullopt},
        {"code 0 without data", R"({"code":0,"msg":"ok"})", AppHttpServiceError::Kind::InvalidResponse, 0, parseFailed},
        {"code 0 with null data", R"({"code":0,"data":null})", AppHttpServiceError::Kind::InvalidResponse, 0, parseFailed},
        {"code 200 is an error", R"({"code":200,"data":{}})", AppHttpServiceError::Kind::ServiceError, 200, noText("200")},
        {"message before msg", R"({"code":7,"message":"m","msg":"x"})", AppHttpServiceError::Kind::ServiceError, 7,
         QStringLiteral("m")},
        {"empty message, then msg", R"({"code":7,"message":"","msg":"x"})", AppHttpServiceError::Kind::ServiceError, 7,
         QStringLiteral("x")},
        {"neither", R"({"code":7})", AppHttpServiceError::Kind::ServiceError, 7, noText("7")},
        {"integer-valued decimal code", R"({"code":410001.0,"message":"m"})", AppHttpServiceError::Kind::ServiceError, 410001,
         QStringLiteral("m")},
        {"code as a string", R"({"code":"0","data":{}})", std::nullopt, 0, {}, false},
        {"time of the wrong type", R"({"code":0,"data":{},"time":"now"})", std::nullopt, 0, {}, false},
        {"missing code", R"({"data":{}})", std::nullopt, 0, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.body);
        if (!c.decodes) {
            EXPECT_EQ(expectError<OrvNetworkError>(call(get(scriptedPath))).kind(), OrvNetworkError::Kind::DecodingFailed);
        } else if (!c.error) {
            EXPECT_EQ(testsupport::runTask(call(get(scriptedPath))), (QJsonObject{{QStringLiteral("a"), 1}}));
        } else {
            const auto error = expectError<AppHttpServiceError>(call(get(scriptedPath)));
            EXPECT_EQ(error.kind(), *c.error);
            EXPECT_EQ(error.serviceCode(), c.serviceCode);
            EXPECT_EQ(error.errorDescription(), c.description);
        }
    }
}

TEST_F(EnvelopeTest, ABusinessErrorIsLoggedWithItsTraceAndPath)
{
    LogCapture log;
    script(R"({"code":7})");
    expectError<AppHttpServiceError>(call(get(scriptedPath)));
    script(R"({"code":9,"msg":"busy","trace":"t-1"})");
    expectError<AppHttpServiceError>(call(get(scriptedPath)));

    const QStringList lines = log.messages(QStringLiteral("com.kesto.agent.network.api"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("⬅️ api error code=7 message=nil trace=nil path=/scripted")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("⬅️ api error code=9 message=busy trace=t-1 path=/scripted")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('['))) << "the logger's source location comes first";
}

TEST_F(EnvelopeTest, TheLibrarysOwnErrorsReachTheCallerUnchanged)
{
    const auto status = expectError<OrvNetworkError>(call(get(QStringLiteral("/status/404"))));
    EXPECT_EQ(status.kind(), OrvNetworkError::Kind::StatusCode);
    EXPECT_EQ(status.httpStatusCode(), 404);

    AppConfiguration unreachable = configuration();
    // Nothing listens on port 1 of the loopback address.
    unreachable.domains[unreachable.environment].insert(AppDomainKey::asrApiKey, QStringLiteral("http://127.0.0.1:1"));
    setUpNetwork(unreachable);
    const auto transport = expectError<OrvNetworkError>(call(get(QStringLiteral("/health"))));
    EXPECT_NE(transport.kind(), OrvNetworkError::Kind::StatusCode);
}

TEST_F(EnvelopeTest, KeysAreConvertedFromSnakeCaseUnlessTheRequestSaysOtherwise)
{
    const QByteArray body = R"({"code":0,"data":{"access_token":"t","user_profile":{"first_login":true}}})";
    script(body);
    const QJsonObject converted = testsupport::runTask(call(get(scriptedPath)));
    EXPECT_EQ(converted.value(QStringLiteral("accessToken")).toString(), QStringLiteral("t"));
    EXPECT_TRUE(converted.value(QStringLiteral("userProfile")).toObject().value(QStringLiteral("firstLogin")).toBool());

    script(body);
    const QJsonObject exact = testsupport::runTask(
        call(get(scriptedPath, QJsonObject(), AppJSONDecoderStrategy::useDefaultKeys)));
    EXPECT_EQ(exact.value(QStringLiteral("access_token")).toString(), QStringLiteral("t"));
    EXPECT_FALSE(exact.contains(QStringLiteral("accessToken")));
}

TEST_F(EnvelopeTest, TheBodyIsAQueryForGetAndJSONOtherwise)
{
    struct Case
    {
        const char *name;
        OrvHTTPMethod method;
        QJsonObject body;
        QString rawQuery;
        QString sentBody;
    };
    const QList<Case> cases = {
        {"GET, empty record", OrvHTTPMethod::get(), {}, QString(), QString()},
        {"GET with members",
         OrvHTTPMethod::get(),
         {{QStringLiteral("b"), 1}, {QStringLiteral("a"), QStringLiteral("x y")}},
         QStringLiteral("a=x%20y&b=1"),
         QString()},
        {"DELETE with a member", OrvHTTPMethod::deleteMethod(), {{QStringLiteral("id"), 3}}, QStringLiteral("id=3"), QString()},
        {"POST, empty record", OrvHTTPMethod::post(), {}, QString(), QStringLiteral("{}")},
        {"PUT with members",
         OrvHTTPMethod::put(),
         {{QStringLiteral("first_name"), QStringLiteral("x")}},
         QString(),
         QStringLiteral(R"({"first_name":"x"})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject description = testsupport::runTask(
            call(HTTPAPIRequest(AppDomainKey::asrApiKey, QStringLiteral("/business/0"), c.method, c.body)));
        EXPECT_EQ(description.value(QStringLiteral("rawQuery")).toString(), c.rawQuery);
        EXPECT_EQ(description.value(QStringLiteral("body")).toString(), c.sentBody);
    }
}

TEST_F(EnvelopeTest, AServerErrorIsSentAgainUnderTheDefaultPolicy)
{
    const QString path = QStringLiteral("/business/0");
    service().scriptNext("GET", path, DevResponse::raw("busy", "text/plain", 503));
    const QJsonObject description = testsupport::runTask(
        call(HTTPAPIRequest(AppDomainKey::asrApiKey, path, OrvHTTPMethod::get())));
    EXPECT_EQ(description.value(QStringLiteral("path")).toString(), path);
    const auto received = service().receivedRequests(path);
    ASSERT_EQ(received.size(), 2);
    EXPECT_NE(received[0].header("X-Request-ID"), received[1].header("X-Request-ID")) << "each attempt is signed afresh";
}
