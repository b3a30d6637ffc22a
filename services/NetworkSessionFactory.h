#pragma once

#include "services/NetworkMode.h"

#include <QUrl>

#include <functional>
#include <memory>

class NetworkRoute;
class QNetworkAccessManager;
class QObject;
class QWebSocket;

// Makes every QNetworkAccessManager and QWebSocket of the application, so that the route and
// the HTTP logging are decided in one place. Once the composition root has registered the HTTP
// logging (RodaHTTPLogger::registerProtocol()), managers are RodaLoggingURLProtocol instances.
//
// A manager that follows the route reads the route's mode when it is made and, when logged,
// again for every request it logs, and reports transport failures to the route. A session's
// manager reads the mode once, when it is made, and keeps it: a change of route applies to the
// next session made, not to the one in place; it reports its failures like the others. A pinned
// manager or socket keeps the mode it was made with and reports nothing: the route probes test a
// mode with it, and their failures must not start new selections.
//
// Hand out what it makes and delete it with deleteLater(): a reply or socket may still be inside
// one of its signals.
class NetworkSessionFactory
{
public:
    using ModeProvider = std::function<NetworkMode()>;

    // `route` receives the failures of logged requests and decides their route; `currentMode`
    // gives the mode at the moment something is made. Both usually come from the selector,
    // which must outlive the factory.
    NetworkSessionFactory(NetworkRoute *route, ModeProvider currentMode);
    // A factory over the program's one selector, NetworkSelector::shared().
    static NetworkSessionFactory followingSharedSelector();

    std::unique_ptr<QNetworkAccessManager> createNetworkAccessManager(QObject *parent = nullptr) const;
    // The manager of a long-lived session, such as the networking library's.
    std::unique_ptr<QNetworkAccessManager> createSessionNetworkAccessManager(QObject *parent = nullptr) const;
    // A socket for `url` on the current route; it is opened by the caller.
    std::unique_ptr<QWebSocket> createWebSocket(const QUrl &url) const;

    static std::unique_ptr<QNetworkAccessManager> createPinnedNetworkAccessManager(NetworkMode mode, QObject *parent = nullptr);
    static std::unique_ptr<QWebSocket> createPinnedWebSocket(const QUrl &url, NetworkMode mode);

private:
    NetworkRoute *m_route;
    ModeProvider m_currentMode;
};
