#include "services/NetworkMode.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

namespace {

class SystemProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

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
