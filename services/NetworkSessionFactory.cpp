#include "services/NetworkSessionFactory.h"

#include "core/RodaLoggingURLProtocol.h"

#include <QNetworkAccessManager>
#include <QWebSocket>

NetworkSessionFactory::NetworkSessionFactory(NetworkRoute *route, ModeProvider currentMode)
    : m_route(route)
    , m_currentMode(std::move(currentMode))
{
}

std::unique_ptr<QNetworkAccessManager> NetworkSessionFactory::createNetworkAccessManager(QObject *parent) const
{
    return makeManager(m_route, m_currentMode(), parent);
}

std::unique_ptr<QWebSocket> NetworkSessionFactory::createWebSocket(const QUrl &url) const
{
    return createPinnedWebSocket(url, m_currentMode());
}

std::unique_ptr<QNetworkAccessManager> NetworkSessionFactory::createPinnedNetworkAccessManager(NetworkMode mode,
                                                                                              QObject *parent)
{
    return makeManager(nullptr, mode, parent);
}

std::unique_ptr<QWebSocket> NetworkSessionFactory::createPinnedWebSocket(const QUrl &url, NetworkMode mode)
{
    auto socket = std::make_unique<QWebSocket>();
    applyNetworkMode(*socket, url, mode);
    return socket;
}

std::unique_ptr<QNetworkAccessManager> NetworkSessionFactory::makeManager(NetworkRoute *route, NetworkMode mode,
                                                                         QObject *parent)
{
    std::unique_ptr<QNetworkAccessManager> manager;
    if (RodaHTTPLogger::isRegistered())
        manager = std::make_unique<RodaLoggingURLProtocol>(route, parent);
    else
        manager = std::make_unique<QNetworkAccessManager>(parent);
    applyNetworkMode(*manager, mode);
    return manager;
}
