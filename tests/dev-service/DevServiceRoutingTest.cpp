#include "async/ReplyWait.h"
#include "async/WebSocketOpen.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QWebSocket>

using namespace std::chrono_literals;
using devservice::DevRequest;
using devservice::DevResponse;

namespace {

struct Reply
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QJsonObject json;
};

QCoro::Task<Reply> send(QNetworkAccessManager *manager, QByteArray method, QUrl url, QByteArray body = {})
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(manager->sendCustomRequest(request, method, body));
    co_await async::waitForReply(reply.get());
    co_return Reply{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                    reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                    QJsonDocument::fromJson(reply->readAll()).object()};
}

} // namespace

class DevServiceRoutingTest : public DevServiceTest
{
protected:
    Reply call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return testsupport::runTask(send(&manager, method, url(path), body));
    }

    QNetworkAccessManager manager;
};

TEST_F(DevServiceRoutingTest, HealthAnswersWithTheEnvelope)
{
    const Reply answer = call("GET", QStringLiteral("/health"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    EXPECT_EQ(answer.json.value(QStringLiteral("code")).toInt(-1), 0);
    EXPECT_EQ(answer.json.value(QStringLiteral("data")).toObject().value(QStringLiteral("status")).toString(),
              QStringLiteral("ok"));
    for (const char *key : {"msg", "message", "time", "trace"})
        EXPECT_TRUE(answer.json.contains(QLatin1String(key))) << key;
}

TEST_F(DevServiceRoutingTest, UnknownRouteIs404WithABusinessCode)
{
    const Reply answer = call("GET", QStringLiteral("/nowhere"));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.json.value(QStringLiteral("code")).toInt(), 404);
    EXPECT_EQ(call("POST", QStringLiteral("/health")).status, 404) << "routes are per method";
}

TEST_F(DevServiceRoutingTest, ScriptedAnswersAreUsedInOrderThenTheHandlerAgain)
{
    service().scriptNext("GET", QStringLiteral("/health"), DevResponse::businessError(410000, QStringLiteral("token expired")));
    service().scriptNext("GET", QStringLiteral("/health"), DevResponse::raw("busy", "text/plain", 503));

    const Reply first = call("GET", QStringLiteral("/health"));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.json.value(QStringLiteral("code")).toInt(), 410000);
    EXPECT_FALSE(first.json.contains(QStringLiteral("data")));

    const Reply second = call("GET", QStringLiteral("/health"));
    EXPECT_EQ(second.status, 503);
    EXPECT_EQ(second.contentType, "text/plain");

    EXPECT_EQ(call("GET", QStringLiteral("/health")).json.value(QStringLiteral("code")).toInt(-1), 0);
}

TEST_F(DevServiceRoutingTest, ScriptingAPathWithoutRouteServesTheScriptOnce)
{
    service().scriptNext("PUT", QStringLiteral("/scripted/only"), DevResponse::envelope(QJsonObject{{QStringLiteral("n"), 1}}));
    EXPECT_EQ(call("PUT", QStringLiteral("/scripted/only"))
                  .json.value(QStringLiteral("data"))
                  .toObject()
                  .value(QStringLiteral("n"))
                  .toInt(),
              1);
    EXPECT_EQ(call("PUT", QStringLiteral("/scripted/only")).status, 404);
}

TEST_F(DevServiceRoutingTest, RequestsAreRecordedWithPathParametersHeadersAndBody)
{
    service().addRoute("POST", QStringLiteral("/items/:id/rename"), [](const DevRequest &request) {
        return DevResponse::envelope(QJsonObject{{QStringLiteral("id"), request.pathParameters.value(QStringLiteral("id"))},
                                                 {QStringLiteral("name"), request.jsonBody().value(QStringLiteral("name"))}});
    });
    const Reply answer = call("POST", QStringLiteral("/items/42/rename?x=1"), R"({"name":"new"})");
    const QJsonObject data = answer.json.value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("id")).toString(), QStringLiteral("42"));
    EXPECT_EQ(data.value(QStringLiteral("name")).toString(), QStringLiteral("new"));

    const QList<DevRequest> received = service().receivedRequests(QStringLiteral("/items/42/rename"));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().query.queryItemValue(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(received.first().header("CONTENT-TYPE"), "application/json");
}

TEST_F(DevServiceRoutingTest, DelayedAnswerArrivesLater)
{
    service().setDelay("GET", QStringLiteral("/health"), 1s);
    QElapsedTimer sent;
    sent.start();
    const Reply answer = call("GET", QStringLiteral("/health"));
    // Only the lower bound: a loaded machine may add any time to the delay, but never take any.
    EXPECT_GE(sent.elapsed(), 1000);
    EXPECT_EQ(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(answer.status, 200);
}

TEST_F(DevServiceRoutingTest, AHeldAnswerWaitsForItsRelease)
{
    service().holdAnswers("GET", QStringLiteral("/health"));
    std::unique_ptr<QNetworkReply> held(manager.get(QNetworkRequest(url(QStringLiteral("/health")))));
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("GET", QStringLiteral("/health")) == 1; }));
    // A request sent after the held one has arrived, to a route that answers at once, overtakes it.
    EXPECT_EQ(call("GET", QStringLiteral("/nowhere")).status, 404);
    EXPECT_FALSE(held->isFinished());
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/health")).size(), 1) << "the held request was recorded";

    service().releaseAnswers("GET", QStringLiteral("/health"));
    EXPECT_EQ(service().heldAnswers("GET", QStringLiteral("/health")), 0);
    testsupport::runTask(async::waitForReply(held.get()));
    EXPECT_EQ(held->error(), QNetworkReply::NoError);
    EXPECT_EQ(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(call("GET", QStringLiteral("/health")).status, 200) << "after the release answers are no longer held";
}

TEST_F(DevServiceRoutingTest, DroppedConnectionReachesTheClientAsAnError)
{
    // Qt resends a request once when the connection closes before any answer, so drop every time.
    service().addRoute("GET", QStringLiteral("/dropping"), [](const DevRequest &) { return DevResponse::drop(); });
    const Reply answer = call("GET", QStringLiteral("/dropping"));
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.error, QNetworkReply::RemoteHostClosedError);
}

TEST_F(DevServiceRoutingTest, WebSocketRouteServesAndCanBeClosed)
{
    service().addWebSocketRoute(QStringLiteral("/echo"), [](QWebSocket *socket) {
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [socket](const QString &text) { socket->sendTextMessage(text); });
    });
    QWebSocket client;
    ASSERT_TRUE(
        testsupport::runTask(async::openWebSocket(&client, QNetworkRequest(service().webSocketUrl(QStringLiteral("/echo"))))));
    QSignalSpy echoed(&client, &QWebSocket::textMessageReceived);
    client.sendTextMessage(QStringLiteral("hello"));
    ASSERT_TRUE(echoed.wait(testsupport::waitLimitMs));
    EXPECT_EQ(echoed.first().first().toString(), QStringLiteral("hello"));

    QSignalSpy closed(&client, &QWebSocket::disconnected);
    service().closeWebSockets(QStringLiteral("/echo"), QWebSocketProtocol::CloseCodeGoingAway);
    ASSERT_TRUE(closed.wait(testsupport::waitLimitMs));
    EXPECT_EQ(client.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
}

TEST_F(DevServiceRoutingTest, WebSocketOnAnUnknownPathIsClosed)
{
    QWebSocket client;
    testsupport::runTask(async::openWebSocket(&client, QNetworkRequest(service().webSocketUrl(QStringLiteral("/nowhere")))));
    if (client.state() != QAbstractSocket::UnconnectedState) {
        QSignalSpy closed(&client, &QWebSocket::disconnected);
        ASSERT_TRUE(closed.wait(testsupport::waitLimitMs));
    }
    EXPECT_EQ(client.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
}

TEST(DevServiceProgramTest, PrintsItsPortAndAnswers)
{
    QProcess process;
    process.start(QStringLiteral(VENDRAL_DEV_SERVICE_EXECUTABLE), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForReadyRead(testsupport::waitLimitMs)) << qPrintable(process.readAllStandardError());
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("vendral-dev-service listening on http://127.0.0.1:"))) << qPrintable(line);
    const QUrl base(line.section(QLatin1Char(' '), -1));

    QNetworkAccessManager manager;
    const Reply answer = testsupport::runTask(send(&manager, "GET", base.resolved(QUrl(QStringLiteral("/health")))));
    EXPECT_EQ(answer.json.value(QStringLiteral("code")).toInt(-1), 0);
    process.terminate();
    process.waitForFinished(testsupport::waitLimitMs);
}

TEST(DevServiceProgramTest, RejectsAnInvalidPort)
{
    QProcess process;
    process.start(QStringLiteral(VENDRAL_DEV_SERVICE_EXECUTABLE), {QStringLiteral("--port"), QStringLiteral("99999")});
    ASSERT_TRUE(process.waitForFinished(testsupport::waitLimitMs));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("invalid port"));
}

TEST_F(DevServiceRoutingTest, TheVersionEndpointWantsPlatformAndChannel)
{
    const Reply answer = call("GET", QStringLiteral("/agent-asr/app/version?platform=linux&channel=stable"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json.value(QStringLiteral("code")).toInt(-1), 0);
    EXPECT_EQ(call("GET", QStringLiteral("/agent-asr/app/version?platform=linux")).status, 400);
    // The version check of a feed without any release: "no release".
    EXPECT_EQ(call("GET", QStringLiteral("/agent-asr/app/version?platform=linux&channel=stable&version=1.0.0")).status, 404);
}

TEST_F(DevServiceRoutingTest, TheRecognitionSocketAnswersPingsOnASilentConnection)
{
    QWebSocket socket;
    ASSERT_TRUE(testsupport::runTask(async::openWebSocket(
        &socket, QNetworkRequest(service().webSocketUrl(QStringLiteral("/agent-asr/ws-std?lang=zh&session_id=a"))))));
    QSignalSpy pong(&socket, &QWebSocket::pong);
    socket.ping("probe");
    ASSERT_TRUE(pong.wait(testsupport::waitLimitMs));
    EXPECT_EQ(pong.first().at(1).toByteArray(), "probe");
}
