#include "services/NetworkSessionFactory.h"

#include "core/RodaLoggingURLProtocol.h"
#include "services/NetworkSelector.h"

#include <QNetworkAccessManager>
#include <QWebSocket>

namespace {

using Routing = RodaLoggingURLProtocol::Routing;

std::unique_ptr<QNetworkAccessManager> makeManager(NetworkRoute *route, NetworkMode mode, QObject *parent, Routing routing)
{
    std::unique_ptr<QNetworkAccessManager> manager;
    if (RodaHTTPLogger::isRegistered())
        manager = std::make_unique<RodaLoggingURLProtocol>(route, parent, routing);
    else
        manager = std::make_unique<QNetworkAccessManager>(parent);
    applyNetworkMode(*manager, mode);
    return manager;
}

} // namespace

NetworkSessionFactory::NetworkSessionFactory(NetworkRoute *route, ModeProvider currentMode)
    : m_route(route)
    , m_currentMode(std::move(currentMode))
{
}

NetworkSessionFactory NetworkSessionFactory::followingSharedSelector()
{
    return NetworkSessionFactory(&NetworkSelector::shared(), [] { return NetworkSelector::shared().currentMode(); });
}

std::unique_ptr<QNetworkAccessManager> NetworkSessionFactory::createNetworkAccessManager(QObject *parent) const
{
    return makeManager(m_route, m_currentMode(), parent, Routing::everyRequest);
}

std::unique_ptr<QNetworkAccessManager> NetworkSessionFactory::createSessionNetworkAccessManager(QObject *parent) const
{
    return makeManager(m_route, m_currentMode(), parent, Routing::keptFromCreation);
}

std::unique_ptr<QWebSocket> NetworkSessionFactory::createWebSocket(const QUrl &url) const
{
    return createPinnedWebSocket(url, m_currentMode());
}

std::unique_ptr<QNetworkAccessManager> NetworkSessionFactory::createPinnedNetworkAccessManager(NetworkMode mode, QObject *parent)
{
    return makeManager(nullptr, mode, parent, Routing::keptFromCreation);
}

std::unique_ptr<QWebSocket> NetworkSessionFactory::createPinnedWebSocket(const QUrl &url, NetworkMode mode)
{
    auto socket = std::make_unique<QWebSocket>();
    applyNetworkMode(*socket, url, mode);
    return socket;
}
