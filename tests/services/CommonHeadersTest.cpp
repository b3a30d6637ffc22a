#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/SharedCredentialStore.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/StdoutCapture.h"

#include "core/BundleInfo.h"
#include "core/UsageAnalyticsSSID.h"

#include "orv/OrvNetworkError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

namespace {

const QString echoPath = QStringLiteral("/business/0");

// The signed headers in the order the application sends them.
const QList<QByteArray> orderedNames = {
    "User-Agent", "Accept",    "content-type",    "X-Request-ID",        "X-Auth-Appid",   "X-Auth-TimeStamp", "X-Auth-Sign",
    "X-TM",       "X-Version", "Accept-Language", "X-Agent-VovozizAzad", "X-Agent-UserId", "Authorization",
};

HTTPAPIRequest echo(std::optional<OrvHTTPHeaders> headers = std::nullopt)
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, echoPath, OrvHTTPMethod::get(), QJsonObject(), std::nullopt,
                          std::move(headers));
}

// The MD5 of the signed text, written out here rather than taken from the code under test.
QByteArray expectedSignature(const QByteArray &timestamp, const QString &secret)
{
    return QCryptographicHash::hash("991516&" + timestamp + '&' + secret.toUtf8(), QCryptographicHash::Md5).toHex();
}

} // namespace

class CommonHeadersTest : public RequestLayerTest
{
protected:
    // The header list of the last request the service received on `path`, as sent.
    QList<QPair<QByteArray, QByteArray>> lastHeaders(const QString &path = echoPath)
    {
        const auto received = service().receivedRequests(path);
        return received.isEmpty() ? QList<QPair<QByteArray, QByteArray>>() : received.last().headers;
    }
    devservice::DevRequest lastRequest(const QString &path = echoPath) { return service().receivedRequests(path).last(); }
};

TEST(CommonHeadersSignatureTest, IsTheLowerCaseMD5OfAppIdTimestampAndSecret)
{
    struct Case
    {
        const char *timestamp;
        const char *secret;
        const char *signature;
    };
    for (const Case &c : {Case{"1700000000", "4de70e7b379dd80dfb239f9edcccfd3e", "83b69c9bf4f91cd777245bd1536f9e74"},
                          Case{"1700000000", "0123456789abcdef0123456789abcdef", "813fe467efeecf679fba2dab673931d9"}}) {
        SCOPED_TRACE(c.secret);
        EXPECT_EQ(AppNetworkConfig::signature(QStringLiteral("991516"), QLatin1String(c.timestamp), QLatin1String(c.secret)),
                  QLatin1String(c.signature));
    }
}

TEST_F(CommonHeadersTest, EveryCallCarriesTheSignedHeadersInOrder)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    UsageAnalyticsSSID::updateValue(QStringLiteral("ssid-1"), RodaLogger(QStringLiteral("test")));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    testsupport::runTask(call(echo()));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    QList<QByteArray> sentNames;
    for (const auto &[name, value] : lastHeaders()) {
        if (orderedNames.contains(name))
            sentNames.append(name);
        EXPECT_FALSE(name.startsWith("X-Orv-")) << "marker header sent: " << name.constData();
    }
    EXPECT_EQ(sentNames, orderedNames);

    const devservice::DevRequest request = lastRequest();
    EXPECT_EQ(request.header("User-Agent"), "vendral_app/1.0");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(QString::fromLatin1(request.header("X-Request-ID")))
                    .hasMatch());
    EXPECT_EQ(request.header("X-Auth-Appid"), "991516");
    const QByteArray timestamp = request.header("X-Auth-TimeStamp");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{9}$")).match(QString::fromLatin1(timestamp)).hasMatch())
        << timestamp.constData();
    EXPECT_GE(timestamp.toLongLong(), before);
    EXPECT_LE(timestamp.toLongLong(), after);
    EXPECT_EQ(request.header("X-Auth-Sign"), expectedSignature(timestamp, configuration().appSecret));
    EXPECT_EQ(request.header("X-TM"), "mac");
    EXPECT_EQ(request.header("X-Version"), appVersion().toUtf8());
    EXPECT_EQ(request.header("Accept-Language"), "zh-CN");
    EXPECT_EQ(request.header("X-Agent-VovozizAzad"), "ssid-1");
    EXPECT_EQ(request.header("X-Agent-UserId"), "user-1");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + session->accessToken.toUtf8());
}

TEST_F(CommonHeadersTest, TheOptionalHeadersFollowWhatIsKnown)
{
    struct Case
    {
        const char *name;
        std::optional<QString> analyticsID;
        std::optional<QString> authorization;
        std::optional<QString> userID;
        bool sendsAnalyticsID;
        bool sendsUserID;
        bool sendsAuthorization;
    };
    const QList<Case> cases = {
        {"signed out, no analytics id", std::nullopt, std::nullopt, std::nullopt, false, false, false},
        {"empty analytics id", QString(), std::nullopt, std::nullopt, false, false, false},
        {"signed in with an empty user id", std::nullopt, QStringLiteral("Bearer t"), QString(), false, false, true},
        {"analytics id and user id, no token", QStringLiteral("ssid"), std::nullopt, QStringLiteral("u"), true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UsageAnalyticsSSID::updateValue(c.analyticsID, RodaLogger(QStringLiteral("test")));
        SharedCredentialStore::replace(c.authorization, c.userID);
        testsupport::runTask(call(echo()));
        const devservice::DevRequest request = lastRequest();
        EXPECT_EQ(request.hasHeader("X-Agent-VovozizAzad"), c.sendsAnalyticsID);
        EXPECT_EQ(request.hasHeader("X-Agent-UserId"), c.sendsUserID);
        EXPECT_EQ(request.hasHeader("Authorization"), c.sendsAuthorization);
        EXPECT_TRUE(request.hasHeader("X-Auth-Sign")) << "the ten fixed headers are always sent";
    }
}

TEST_F(CommonHeadersTest, EachCallHasItsOwnRequestIdAndARequestsOwnHeaderWins)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    testsupport::runTask(call(echo()));
    const QByteArray firstID = lastRequest().header("X-Request-ID");
    testsupport::runTask(call(echo(OrvHTTPHeaders{{QStringLiteral("authorization"), QStringLiteral("Bearer own")}})));
    const devservice::DevRequest second = lastRequest();

    EXPECT_NE(second.header("X-Request-ID"), firstID);
    int authorizationHeaders = 0;
    for (const auto &header : second.headers)
        authorizationHeaders += header.first.compare("Authorization", Qt::CaseInsensitive) == 0 ? 1 : 0;
    EXPECT_EQ(authorizationHeaders, 1);
    EXPECT_EQ(second.header("Authorization"), "Bearer own");
}

TEST_F(CommonHeadersTest, TheServiceVerifiesTheSignatureAndRefusesAnotherSecret)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    const HTTPAPIRequest presign(AppDomainKey::asrApiKey, QStringLiteral("/agent-asr/storage/presign"), OrvHTTPMethod::post(),
                                 QJsonObject{{QStringLiteral("scope"), QStringLiteral("batch")},
                                             {QStringLiteral("extension"), QStringLiteral(".wav")},
                                             {QStringLiteral("contentType"), QStringLiteral("audio/wav")},
                                             {QStringLiteral("ttlSeconds"), 900}});
    EXPECT_TRUE(testsupport::runTask(call(presign)).contains(QStringLiteral("objectPath")));

    AppConfiguration wrongSecret = configuration();
    wrongSecret.appSecret = QStringLiteral("0123456789abcdef0123456789abcdef");
    setUpNetwork(wrongSecret);
    const auto error = expectError<OrvNetworkError>(call(presign));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::StatusCode);
    EXPECT_EQ(error.httpStatusCode(), 401);
}

TEST_F(CommonHeadersTest, SetUpReportsTheSelectedEnvironment)
{
    QStringList lines;
    {
        StdoutCapture output;
        AppNetworkConfig::setupNetwork(analytics, configuration());
        lines = output.lines();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("🌍 [AppNetworkConfig] 域名配置完成，当前环境: 开发环境(local)")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("✅ [AppNetworkConfig] 网络配置完成")));
}
