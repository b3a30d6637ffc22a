#include "async/ReplyWait.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>

#include <functional>

using devservice::DevServiceState;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Answer
{
    int status = 0;
    QJsonObject json;
};

// The headers the application signs its calls with, made here from the rules themselves.
Headers signedHeaders(qint64 timestamp = QDateTime::currentSecsSinceEpoch())
{
    const QByteArray time = QByteArray::number(timestamp);
    const QByteArray sign =
        QCryptographicHash::hash("991516&" + time + '&' + DevServiceState::defaultAppSecret, QCryptographicHash::Md5).toHex();
    return {{"User-Agent", "vendral_app/1.0"},
            {"Accept", "application/json"},
            {"content-type", "application/json"},
            {"X-Request-ID", QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toLatin1()},
            {"X-Auth-Appid", "991516"},
            {"X-Auth-TimeStamp", time},
            {"X-Auth-Sign", sign},
            {"X-TM", "mac"},
            {"X-Version", "0.0.9"},
            {"Accept-Language", "zh-CN"}};
}

void set(Headers &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&name](const auto &header) { return header.first == name; });
    if (!value.isNull())
        headers.append({name, value});
}

QCoro::Task<Answer> send(QNetworkAccessManager *manager, QByteArray method, QUrl url, Headers headers, QByteArray body)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(manager->sendCustomRequest(request, method, body));
    co_await async::waitForReply(reply.get());
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     QJsonDocument::fromJson(reply->readAll()).object()};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class DevServiceAuthTest : public DevServiceTest
{
protected:
    Answer call(const QByteArray &method, const QString &path, const Headers &headers, const QByteArray &body = {})
    {
        return testsupport::runTask(send(&manager, method, url(path), headers, body));
    }
    Answer refresh(const QString &refreshToken, const Headers &headers = signedHeaders())
    {
        return call("POST", QStringLiteral("/userapi/v1/refresh"), headers,
                    json({{QStringLiteral("refresh_token"), QStringLiteral("Bearer ") + refreshToken}}));
    }
    Answer presign(const Headers &headers, const QJsonObject &body = presignBody())
    {
        return call("POST", QStringLiteral("/agent-asr/storage/presign"), headers, json(body));
    }
    static QJsonObject presignBody()
    {
        return {{QStringLiteral("scope"), QStringLiteral("batch")},
                {QStringLiteral("extension"), QStringLiteral("wav")},
                {QStringLiteral("contentType"), QStringLiteral("audio/wav")},
                {QStringLiteral("ttlSeconds"), 900}};
    }
    static Headers bearer(const QString &accessToken)
    {
        Headers headers = signedHeaders();
        set(headers, "Authorization", "Bearer " + accessToken.toUtf8());
        return headers;
    }
    static int code(const Answer &answer) { return answer.json.value(QStringLiteral("code")).toInt(-1); }
    static QJsonObject data(const Answer &answer) { return answer.json.value(QStringLiteral("data")).toObject(); }

    QNetworkAccessManager manager;
};

TEST_F(DevServiceAuthTest, SignedCallsPassAndEachFaultIsRefusedByName)
{
    struct Case
    {
        const char *name;
        std::function<void(Headers &)> change;
        QString refusal; // empty: accepted
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QList<Case> cases = {
        {"all right", [](Headers &) {}, QString()},
        {"no signature", [](Headers &h) { set(h, "X-Auth-Sign", {}); }, QStringLiteral("missing header X-Auth-Sign")},
        {"another secret", [](Headers &h) { set(h, "X-Auth-Sign", QByteArray(32, 'a')); },
         QStringLiteral("X-Auth-Sign does not verify")},
        {"an old time stamp", [now](Headers &h) { h = signedHeaders(now - 600); }, QStringLiteral("outside the allowed window")},
        {"another client", [](Headers &h) { set(h, "User-Agent", "curl/8"); }, QStringLiteral("User-Agent")},
        {"an upper-case request id",
         [](Headers &h) { set(h, "X-Request-ID", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1()); },
         QStringLiteral("X-Request-ID")},
        {"another language", [](Headers &h) { set(h, "Accept-Language", "en"); },
         QStringLiteral("wrong value of header Accept-Language")},
        {"no version", [](Headers &h) { set(h, "X-Version", {}); }, QStringLiteral("missing header X-Version")},
        {"a client marker left in", [](Headers &h) { set(h, "X-Orv-Domain-Key", "userApiKey"); },
         QStringLiteral("X-Orv-Domain-Key")},
    };
    const DevServiceState::Tokens tokens = service().state().signIn(QStringLiteral("u1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Headers headers = signedHeaders();
        c.change(headers);
        const Answer answer = refresh(tokens.refreshToken, headers);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(code(answer), 0);
            continue;
        }
        EXPECT_EQ(answer.status, 401);
        EXPECT_TRUE(answer.json.value(QStringLiteral("message")).toString().contains(c.refusal))
            << answer.json.value(QStringLiteral("message")).toString().toStdString();
    }
}

TEST_F(DevServiceAuthTest, TheRefreshRouteRotatesAValidRefreshTokenAndRefusesAUsedOne)
{
    DevServiceState &state = service().state();
    const DevServiceState::Tokens tokens = state.signIn(QStringLiteral("u1"));
    state.expireAccessToken(tokens.accessToken);
    const Answer renewed = refresh(tokens.refreshToken);
    const QString accessToken = data(renewed).value(QStringLiteral("access_token")).toString();
    const QString refreshToken = data(renewed).value(QStringLiteral("refresh_token")).toString();
    EXPECT_NE(accessToken, tokens.accessToken);
    EXPECT_FALSE(refreshToken.isEmpty());
    EXPECT_NE(refreshToken, tokens.refreshToken);
    EXPECT_TRUE(data(renewed).value(QStringLiteral("refresh")).toBool());
    QString user;
    EXPECT_EQ(state.accessTokenStatus(accessToken, &user), DevServiceState::TokenStatus::Valid);
    EXPECT_EQ(user, QStringLiteral("u1"));

    EXPECT_EQ(code(refresh(tokens.refreshToken)), 400000) << "a refresh token is used once";
    EXPECT_EQ(code(refresh(refreshToken)), 0);
    EXPECT_EQ(code(refresh(QStringLiteral("never-issued"))), 400000);
    const DevServiceState::Tokens other = state.signIn(QStringLiteral("u2"));
    state.expireRefreshToken(other.refreshToken);
    EXPECT_EQ(code(refresh(other.refreshToken)), 400000);
    EXPECT_EQ(code(call("POST", QStringLiteral("/userapi/v1/refresh"), signedHeaders(), "{}")), 400);
}

TEST_F(DevServiceAuthTest, PresignNeedsAValidBearerToken)
{
    DevServiceState &state = service().state();
    const DevServiceState::Tokens tokens = state.signIn(QStringLiteral("u1"));
    EXPECT_EQ(presign(signedHeaders()).status, 401);
    const Answer granted = presign(bearer(tokens.accessToken));
    EXPECT_EQ(code(granted), 0);
    EXPECT_TRUE(data(granted).value(QStringLiteral("objectPath")).toString().startsWith(QStringLiteral("batch/")));
    EXPECT_TRUE(data(granted).value(QStringLiteral("objectPath")).toString().endsWith(QStringLiteral(".wav")));
    QJsonObject noTtl = presignBody();
    noTtl.remove(QStringLiteral("ttlSeconds"));
    EXPECT_EQ(code(presign(bearer(tokens.accessToken), noTtl)), 400);

    state.expireAccessToken(tokens.accessToken);
    const Answer expired = presign(bearer(tokens.accessToken));
    EXPECT_EQ(expired.status, 200);
    EXPECT_EQ(code(expired), 410000);
}

TEST_F(DevServiceAuthTest, TheUploadTargetKeepsTheBytesAndRefusesASecondCredential)
{
    const DevServiceState::Tokens tokens = service().state().signIn(QStringLiteral("u1"));
    const QJsonObject credentials = data(presign(bearer(tokens.accessToken)));
    const QUrl target(credentials.value(QStringLiteral("url")).toString());
    const QString objectPath = credentials.value(QStringLiteral("objectPath")).toString();
    const Headers contentType{{"Content-Type", "audio/wav"}};
    const auto put = [&](const Headers &headers, const QByteArray &body) {
        return testsupport::runTask(send(&manager, "PUT", target, headers, body));
    };

    Headers withToken = contentType;
    withToken.append({"Authorization", "Bearer " + tokens.accessToken.toUtf8()});
    EXPECT_EQ(put(withToken, "bytes").status, 400);
    EXPECT_EQ(put({{"Content-Type", "text/plain"}}, "bytes").status, 403);
    QUrl forged = target;
    QUrlQuery query(forged);
    query.removeQueryItem(QStringLiteral("signature"));
    forged.setQuery(query);
    EXPECT_EQ(testsupport::runTask(send(&manager, "PUT", forged, contentType, "bytes")).status, 403);
    EXPECT_FALSE(service().state().object(objectPath));

    const Answer stored = put(contentType, "RIFF-bytes");
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.json.value(QStringLiteral("size")).toInt(), 10);
    EXPECT_EQ(QByteArray::fromBase64(stored.json.value(QStringLiteral("body")).toString().toLatin1()), "RIFF-bytes");
    ASSERT_TRUE(service().state().object(objectPath));
    EXPECT_EQ(service().state().object(objectPath)->data, "RIFF-bytes");
}
