#include "core/RodaLoggingURLProtocol.h"
#include "async/ReplyWait.h"
#include "core/NetworkRoute.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

struct Failure
{
    QNetworkReply::NetworkError error;
    QString source;
};

// Records what the logging manager asks of the route selector.
class RecordingRoute final : public NetworkRoute
{
public:
    void applyCurrentRoute(QNetworkAccessManager &manager) const override
    {
        ++applied;
        manager.setProxy(QNetworkProxy::NoProxy);
    }
    void reportNetworkFailure(QNetworkReply::NetworkError error, const QString &, const QString &source) override
    {
        failures.append({error, source});
    }

    mutable int applied = 0;
    QList<Failure> failures;
};

QCoro::Task<int> fetch(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray verb)
{
    std::unique_ptr<QNetworkReply> reply(manager->sendCustomRequest(request, verb));
    co_await async::waitForReply(reply.get());
    reply->readAll();
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

const QString httpCategory = QStringLiteral("com.kesto.agent.http");

} // namespace

class RodaLoggingURLProtocolTest : public DevServiceTest
{
protected:
    int call(const QUrl &url, const QByteArray &verb = "GET", QNetworkRequest request = QNetworkRequest())
    {
        request.setUrl(url);
        return testsupport::runTask(fetch(&manager, request, verb));
    }

    RecordingRoute route;
    RodaLoggingURLProtocol manager{&route};
};

TEST_F(RodaLoggingURLProtocolTest, LogsStartAndEndOfEachRequest)
{
    LogCapture capture;
    const QUrl health = url(QStringLiteral("/health"));
    EXPECT_EQ(call(health), 200);
    EXPECT_EQ(call(url(QStringLiteral("/nowhere")), "DELETE"), 404);

    const QStringList lines = capture.messages(httpCategory);
    ASSERT_EQ(lines.size(), 4);
    const QByteArray start = QStringLiteral("【HTTP】 ▶️ ").toUtf8();
    EXPECT_EQ(start, QByteArray("\xe3\x80\x90HTTP\xe3\x80\x91 \xe2\x96\xb6\xef\xb8\x8f "));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] 【HTTP】 ▶️ GET ") + health.toString()));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("] 【HTTP】 ◀️ 200 ") + health.toString() + QStringLiteral(" bytes=")));
    EXPECT_FALSE(lines[1].endsWith(QStringLiteral("bytes=0")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("▶️ DELETE ")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("◀️ 404 "))) << "an HTTP error status is an ordinary response";
    EXPECT_TRUE(route.failures.isEmpty());
    EXPECT_EQ(route.applied, 2) << "the route is applied to every request";
    EXPECT_EQ(capture.entries()[3].type, QtDebugMsg);
}

TEST_F(RodaLoggingURLProtocolTest, TransportFailuresAreLoggedAndReportedToTheRoute)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort()));
    closed.close();

    LogCapture capture;
    call(refused);
    ASSERT_EQ(route.failures.size(), 1);
    EXPECT_EQ(route.failures.first().error, QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(route.failures.first().source, refused.toString());
    const QList<LogCapture::Entry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].type, QtCriticalMsg);
    EXPECT_TRUE(entries[1].message.contains(QStringLiteral("◀️ ") + refused.toString() + QStringLiteral(" error=")));
}

TEST_F(RodaLoggingURLProtocolTest, AConnectionLostAfterTheStatusLineIsATransportFailure)
{
    // Sends the status line and part of the promised body, then hangs up.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
            socket->disconnectFromHost();
        });
    });
    const QUrl cut(QStringLiteral("http://127.0.0.1:%1/cut").arg(server.serverPort()));

    LogCapture capture;
    EXPECT_EQ(call(cut), 200);
    ASSERT_EQ(route.failures.size(), 1);
    EXPECT_EQ(route.failures.first().error, QNetworkReply::RemoteHostClosedError);
    const QStringList lines = capture.messages(httpCategory);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("◀️ ") + cut.toString() + QStringLiteral(" error=")))
        << qPrintable(lines[1]);
    EXPECT_EQ(capture.entries().last().type, QtCriticalMsg);
}

TEST_F(RodaLoggingURLProtocolTest, ATransferTimeOutReachesTheRouteAsATimeOutNotACancellation)
{
    using namespace std::chrono_literals;
    service().setDelay("GET", QStringLiteral("/health"), 1h);
    QNetworkRequest request;
    request.setTransferTimeout(100);
    call(url(QStringLiteral("/health")), "GET", request);
    ASSERT_EQ(route.failures.size(), 1);
    EXPECT_EQ(route.failures.first().error, QNetworkReply::TimeoutError);
}

TEST_F(RodaLoggingURLProtocolTest, QueryValuesAndUserInfoAreNotLogged)
{
    LogCapture capture;
    QUrl signedUrl = url(QStringLiteral("/health"));
    signedUrl.setQuery(QStringLiteral("X-Signature=secret123&expires=99"));
    signedUrl.setUserInfo(QStringLiteral("user:pass"));
    call(signedUrl);
    const QString text = capture.messages(httpCategory).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("/health?X-Signature=redacted&expires=redacted")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret123")));
    EXPECT_FALSE(text.contains(QStringLiteral("pass")));
}

TEST_F(RodaLoggingURLProtocolTest, HandledRequestsPassWithoutLogging)
{
    LogCapture capture;
    QNetworkRequest handled;
    handled.setAttribute(RodaLoggingURLProtocol::handledAttribute, true);
    EXPECT_EQ(call(url(QStringLiteral("/health")), "GET", handled), 200);
    EXPECT_TRUE(capture.messages(httpCategory).isEmpty());
    EXPECT_EQ(route.applied, 0);
    EXPECT_FALSE(RodaLoggingURLProtocol::canInit(QNetworkRequest(QUrl(QStringLiteral("ws://127.0.0.1/")))));
    EXPECT_TRUE(RodaLoggingURLProtocol::canInit(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1/")))));
}
