#include "services/NetworkSessionFactory.h"
#include "async/ReplyWait.h"
#include "async/WebSocketOpen.h"
#include "core/RodaLoggingURLProtocol.h"
#include "services/NetworkSelector.h"
#include "tests/services/SystemProxy.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/LocalHttpProxy.h"
#include "tests/support/RunTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QWebSocket>

namespace {

QCoro::Task<void> fetch(QNetworkAccessManager *manager, QUrl url)
{
    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
    co_await async::waitForReply(reply.get());
}

} // namespace

class NetworkSessionFactoryTest : public DevServiceTest
{
protected:
    void SetUp() override
    {
        DevServiceTest::SetUp();
        ASSERT_NE(proxy.listen(), 0);
        useSystemProxy(environment, proxy.url());
    }

    TestEnvironment environment;
    LocalHttpProxy proxy;
};

TEST_F(NetworkSessionFactoryTest, ProxyGoesThroughTheSystemProxyAndDirectPastIt)
{
    struct Case
    {
        NetworkMode mode;
        bool proxied;
    };
    for (const Case c : {Case{NetworkMode::proxy, true}, Case{NetworkMode::direct, false}}) {
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        const QStringList before = proxy.requestLines();
        auto manager = NetworkSessionFactory::createPinnedNetworkAccessManager(c.mode);
        testsupport::runTask(fetch(manager.get(), url(QStringLiteral("/health"))));
        const QUrl socketURL = service().webSocketUrl(QStringLiteral("/agent-asr/ws-std"));
        auto socket = NetworkSessionFactory::createPinnedWebSocket(socketURL, c.mode);
        EXPECT_TRUE(testsupport::runTask(async::openWebSocket(socket.get(), QNetworkRequest(socketURL))));

        const QStringList through = proxy.requestLines().mid(before.size());
        if (c.proxied) {
            ASSERT_EQ(through.size(), 2);
            EXPECT_EQ(through[0], QStringLiteral("GET %1 HTTP/1.1").arg(url(QStringLiteral("/health")).toString()));
            EXPECT_EQ(through[1], QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1").arg(service().port()));
        } else {
            EXPECT_TRUE(through.isEmpty());
        }
    }
}

TEST_F(NetworkSessionFactoryTest, ManagersFollowTheCurrentModeAndOnlyTheyReportFailures)
{
    RodaHTTPLogger::registerProtocol();
    NetworkSelector selector;
    QStringList failures;
    NetworkSelector::Configuration configuration;
    configuration.onNetworkFailure = [&failures](const QString &source) { failures.append(source); };
    selector.configure(configuration);
    NetworkSessionFactory factory(&selector, [&selector] { return selector.currentMode(); });

    auto following = factory.createNetworkAccessManager();
    EXPECT_NE(qobject_cast<RodaLoggingURLProtocol *>(following.get()), nullptr) << "HTTP logging is on";
    testsupport::runTask(fetch(following.get(), url(QStringLiteral("/health"))));
    EXPECT_EQ(proxy.requestLines().size(), 1) << "the selector starts on the proxy route";

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/health").arg(closed.serverPort()));
    closed.close();
    useSystemProxy(environment, std::nullopt);
    testsupport::runTask(fetch(following.get(), unreachable));
    EXPECT_EQ(failures.size(), 1) << "a failure of a following manager reaches the selector";

    auto pinned = NetworkSessionFactory::createPinnedNetworkAccessManager(NetworkMode::direct);
    testsupport::runTask(fetch(pinned.get(), unreachable));
    EXPECT_EQ(failures.size(), 1) << "a pinned manager reports nothing";
}
