#include "async/Error.h"
#include "async/ReplyWait.h"
#include "async/TaskHandle.h"
#include "async/Timeout.h"
#include "async/WebSocketOpen.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QWebSocket>

using namespace std::chrono_literals;

namespace {

QCoro::Task<QByteArray> fetch(QNetworkAccessManager *manager, QUrl url, async::CancellationToken token)
{
    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
    co_await async::waitForReply(reply.get(), token);
    co_return reply->readAll();
}

} // namespace

class NetworkWaitTest : public DevServiceTest
{
protected:
    QNetworkAccessManager manager;
};

TEST_F(NetworkWaitTest, FinishedReplyIsReturned)
{
    const QByteArray body = testsupport::runTask(fetch(&manager, url(QStringLiteral("/health")), {}));
    EXPECT_TRUE(body.contains("\"status\":\"ok\""));
}

TEST_F(NetworkWaitTest, CancellingAbortsAPendingReply)
{
    service().setDelay("GET", QStringLiteral("/health"), 1h);
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url(QStringLiteral("/health")))));
    async::TaskHandle<> handle([&reply](async::CancellationToken token) { return async::waitForReply(reply.get(), token); });
    // Cancel once the server holds the request, so the abort meets a reply in flight.
    QObject::connect(&service(), &devservice::DevService::requestReceived, [&handle] { handle.cancel(); });
    EXPECT_THROW(testsupport::runTask(handle.result(), 10s), async::CancelledError);
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
}

TEST_F(NetworkWaitTest, TimeoutAbortsASlowReply)
{
    service().setDelay("GET", QStringLiteral("/health"), 1h);
    QNetworkReply *reply = manager.get(QNetworkRequest(url(QStringLiteral("/health"))));
    auto task = async::withTimeout(50ms, {}, async::waitForReply, reply);
    EXPECT_THROW(testsupport::runTask(std::move(task), 10s), async::TimeoutError);
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
}

TEST_F(NetworkWaitTest, WebSocketOpensOrReportsFailure)
{
    service().addWebSocketRoute(QStringLiteral("/ws"), [](QWebSocket *) {});
    QWebSocket socket;
    EXPECT_TRUE(
        testsupport::runTask(async::openWebSocket(&socket, QNetworkRequest(service().webSocketUrl(QStringLiteral("/ws"))))));

    QWebSocket refused;
    const QUrl closedPort(QStringLiteral("ws://127.0.0.1:1/ws"));
    EXPECT_FALSE(testsupport::runTask(async::openWebSocket(&refused, QNetworkRequest(closedPort))));
}

TEST_F(NetworkWaitTest, CancellingAbortsAWebSocketOpen)
{
    // A server that accepts the connection but never answers the upgrade.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QWebSocket socket;
    async::CancellationSource source;
    auto task = async::openWebSocket(
        &socket, QNetworkRequest(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(silent.serverPort()))), source.token());
    QObject::connect(&silent, &QTcpServer::newConnection, [&source] { source.cancel(); });
    EXPECT_THROW(testsupport::runTask(std::move(task), 10s), async::CancelledError);
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
}
