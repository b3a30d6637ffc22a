#include "async/Error.h"
#include "async/ProcessWait.h"
#include "async/ReplyWait.h"
#include "async/TaskHandle.h"
#include "async/Timeout.h"
#include "async/WebSocketOpen.h"
#include "async/WebSocketPing.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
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

// Waits with `wait` on `object`, which it owns, and deletes the object as soon as the wait is over.
template<typename Object, typename Wait>
QCoro::Task<void> waitThenDelete(Wait wait, Object *object)
{
    const std::unique_ptr<Object> owned(object);
    co_await wait(owned.get());
}

} // namespace

class NetworkWaitTest : public DevServiceTest
{
protected:
    // Runs `waiting` (a waitThenDelete() on `object`, started already) until it ends, and tells
    // whether the object outlived the signal that ended the wait: whether a slot connected after
    // the wait's own still ran. Qt stops an emission whose sender was deleted, and still uses the
    // sender after the emission in its own code (an aborted reply's finished, a process's).
    template<typename Object, typename Signal>
    bool outlivesTheSignalThatEndsTheWait(Object *object, Signal signal, QCoro::Task<void> waiting)
    {
        bool slotAfterTheWaitsRan = false;
        QObject::connect(object, signal, [&slotAfterTheWaitsRan] { slotAfterTheWaitsRan = true; });
        testsupport::runTask(std::move(waiting), 10s);
        return slotAfterTheWaitsRan;
    }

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

TEST_F(NetworkWaitTest, TheObjectWaitedOnMayBeDeletedAsSoonAsTheWaitIsOver)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(url(QStringLiteral("/health"))));
    EXPECT_TRUE(outlivesTheSignalThatEndsTheWait(reply, &QNetworkReply::finished,
                                                 waitThenDelete([](QNetworkReply *r) { return async::waitForReply(r); }, reply)))
        << "a reply's finished";

    auto *process = new QProcess;
    process->start(QStringLiteral("true"), {});
    EXPECT_TRUE(outlivesTheSignalThatEndsTheWait(process, &QProcess::finished,
                                                 waitThenDelete([](QProcess *p) { return async::waitForProcess(p); }, process)))
        << "a process's finished";

    service().addWebSocketRoute(QStringLiteral("/ws"), [](QWebSocket *) {});
    const QNetworkRequest socketRequest(service().webSocketUrl(QStringLiteral("/ws")));
    auto *opening = new QWebSocket;
    EXPECT_TRUE(outlivesTheSignalThatEndsTheWait(
        opening, &QWebSocket::connected,
        waitThenDelete([socketRequest](QWebSocket *s) { return async::openWebSocket(s, socketRequest); }, opening)))
        << "a socket's connected";

    auto *pinged = new QWebSocket;
    ASSERT_TRUE(testsupport::runTask(async::openWebSocket(pinged, socketRequest), 10s));
    EXPECT_TRUE(outlivesTheSignalThatEndsTheWait(pinged, &QWebSocket::pong,
                                                 waitThenDelete([](QWebSocket *s) { return async::pingWebSocket(s); }, pinged)))
        << "a socket's pong";
}
