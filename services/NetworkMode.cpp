#include "services/NetworkMode.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QWebSocket>

namespace {

class SystemProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override { return systemProxyForQuery(query); }
};

QUrl asHttpUrl(QUrl url)
{
    if (url.scheme() == QLatin1String("ws"))
        url.setScheme(QStringLiteral("http"));
    else if (url.scheme() == QLatin1String("wss"))
        url.setScheme(QStringLiteral("https"));
    return url;
}

} // namespace

QString rawValue(NetworkMode mode)
{
    return mode == NetworkMode::direct ? QStringLiteral("direct") : QStringLiteral("proxy");
}

std::optional<NetworkMode> networkModeFromRawValue(const QString &rawValue)
{
    if (rawValue == QLatin1String("proxy"))
        return NetworkMode::proxy;
    if (rawValue == QLatin1String("direct"))
        return NetworkMode::direct;
    return std::nullopt;
}

void applyNetworkMode(QNetworkAccessManager &manager, NetworkMode mode)
{
    if (mode == NetworkMode::direct)
        manager.setProxy(QNetworkProxy::NoProxy);
    else
        manager.setProxyFactory(new SystemProxyFactory); // the manager takes ownership
}

void applyNetworkMode(QWebSocket &socket, const QUrl &url, NetworkMode mode)
{
    socket.setProxy(mode == NetworkMode::direct ? QNetworkProxy(QNetworkProxy::NoProxy) : systemProxyFor(url));
}

QNetworkProxy systemProxyFor(const QUrl &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(asHttpUrl(url)));
    for (const QNetworkProxy &proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        case QNetworkProxy::NoProxy:
            return QNetworkProxy(QNetworkProxy::NoProxy);
        default:
            // Caching proxies cannot carry a socket; the next entry may.
            break;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}
