#include "services/NetworkSelector.h"
#include "tests/support/LogCapture.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

namespace {

struct Telemetry
{
    QString category;
    QString name;
    std::optional<QString> message;
    std::optional<QMap<QString, QString>> extra;
};

} // namespace

TEST(NetworkSelectorTest, RouteFailuresReachTelemetryAndTheFailureCallback)
{
    // A selector of its own: the shared one would keep these callbacks, which point at this
    // test's locals, and run them in a later test's event loop with the selection it queued.
    NetworkSelector selector;
    QList<Telemetry> telemetry;
    QStringList sources;
    NetworkSelector::Configuration configuration;
    configuration.onNetworkFailure = [&](const QString &source) { sources.append(source); };
    configuration.onTelemetry = [&](const QString &category, const QString &name, const std::optional<QString> &message,
                                    const std::optional<QMap<QString, QString>> &extra) {
        telemetry.append({category, name, message, extra});
    };
    selector.configure(configuration);

    LogCapture capture;
    selector.reportNetworkFailure(QNetworkReply::ContentNotFoundError, QStringLiteral("404"), QStringLiteral("a"));
    selector.reportNetworkFailure(QNetworkReply::OperationCanceledError, QStringLiteral("cancelled"), QStringLiteral("a"));
    EXPECT_TRUE(sources.isEmpty()) << "failures that say nothing of the route are ignored";

    selector.reportNetworkFailure(QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused"), QString());
    selector.reportNetworkFailure(QNetworkReply::TimeoutError, QStringLiteral("timed out"), QStringLiteral("asr.ws"));
    EXPECT_EQ(sources, (QStringList{QStringLiteral("unknown"), QStringLiteral("asr.ws")}));
    ASSERT_EQ(telemetry.size(), 2);
    EXPECT_EQ(telemetry[0].category, QStringLiteral("network"));
    EXPECT_EQ(telemetry[0].name, QStringLiteral("selector.failure"));
    EXPECT_EQ(telemetry[0].message, QStringLiteral("Connection refused"));
    EXPECT_EQ(telemetry[0].extra, (QMap<QString, QString>{{QStringLiteral("source"), QStringLiteral("unknown")}}));
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Network failure detected source=asr.ws error=timed out")));
}

TEST(NetworkSelectorTest, TheModeDecidesTheProxyOfAManager)
{
    EXPECT_EQ(networkModeFromRawValue(QStringLiteral("direct")), NetworkMode::direct);
    EXPECT_EQ(networkModeFromRawValue(QStringLiteral("Direct")), std::nullopt);
    EXPECT_EQ(NetworkSelector::shared().currentMode(), NetworkMode::proxy) << "every launch starts with proxy";

    QNetworkAccessManager manager;
    applyNetworkMode(manager, NetworkMode::direct);
    EXPECT_EQ(manager.proxy().type(), QNetworkProxy::NoProxy);
    EXPECT_EQ(manager.proxyFactory(), nullptr);

    applyNetworkMode(manager, NetworkMode::proxy);
    EXPECT_NE(manager.proxyFactory(), nullptr) << "the system's proxy settings decide per request";
}
