#pragma once

#include "tools/dev-service/DevRequest.h"
#include "tools/dev-service/DevResponse.h"
#include "tools/dev-service/DevServiceState.h"
#include "tools/dev-service/RoutePattern.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebSocketProtocol>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace devservice {

class DevHttpServer;
class KeptState;

using DevHandler = std::function<DevResponse(const DevRequest &)>;
using DevWebSocketHandler = std::function<void(QWebSocket *socket)>;
// Whether a WebSocket route lets an upgrade request through: nothing accepts it, an answer refuses
// it with that answer's status and body.
using DevUpgradeCheck = std::function<std::optional<DevResponse>(const DevRequest &)>;

// The local dev service: HTTP routes answering with the service's envelope, WebSocket routes,
// and a control interface through which tests script answers. Listens on loopback only.
class DevService : public QObject
{
    Q_OBJECT

public:
    explicit DevService(QObject *parent = nullptr);
    ~DevService() override;

    // Starts listening on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    QUrl webSocketUrl(const QString &path) const;

    // Routes. A path may hold ":name" segments; the handler finds their values in the request.
    void addRoute(const QByteArray &method, const QString &path, DevHandler handler);
    // A WebSocket route: the handler receives each socket opened on `path`; the service owns it.
    void addWebSocketRoute(const QString &path, DevWebSocketHandler handler);
    // The same, for upgrades that `upgradeCheck` lets through; the others never become sockets.
    void addWebSocketRoute(const QString &path, DevUpgradeCheck upgradeCheck, DevWebSocketHandler handler);

    // Tokens, users and stored objects, shared by the route groups; tests sign users in and
    // expire their tokens through it.
    DevServiceState &state() { return m_state; }

    // Reads the accounts and tokens kept in the folder, with each account's hot words, personas
    // and history (see KeptState), and from now on keeps them there after every request that
    // changed them, and when the service stops. Without this call the service forgets them when
    // it stops.
    void keepAccountsIn(const QString &folder);
    // Keeps what changed outside a request (a final streamed over a socket); nothing without
    // keepAccountsIn().
    void keepChanges();

    // Control for tests.
    // The next request to the route gets `response` instead of the handler's answer; scripted
    // responses are used up in the order given.
    void scriptNext(const QByteArray &method, const QString &path, DevResponse response);
    // Every answer of the route is sent after `delay` (scripted ones keep their own, if longer).
    void setDelay(const QByteArray &method, const QString &path, std::chrono::milliseconds delay);
    // From now on the route's answers wait for releaseAnswers(): each request is received and
    // recorded as usual, its answer is made, and it is kept (its delay counts from the release).
    // For a test that needs a request to stay unanswered until it has done something else, for
    // as long as that takes: a delay would only be a guess at how long.
    void holdAnswers(const QByteArray &method, const QString &path);
    // Sends the answers held on the route, oldest first, and answers later requests as before.
    void releaseAnswers(const QByteArray &method, const QString &path);
    // How many answers the route holds now.
    qsizetype heldAnswers(const QByteArray &method, const QString &path);
    // Closes the open WebSockets of `path` (all of them when empty) with the given close code.
    void closeWebSockets(const QString &path = {}, QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal);

    // The requests received so far (at most the last 1,000), oldest first.
    const std::deque<DevRequest> &receivedRequests() const { return m_received; }
    QList<DevRequest> receivedRequests(const QString &path) const;
    QList<QWebSocket *> openWebSockets(const QString &path = {}) const;

Q_SIGNALS:
    void requestReceived(const devservice::DevRequest &request);

private:
    friend class DevHttpServer;

    struct Route
    {
        QByteArray method;
        RoutePattern pattern;
        DevHandler handler;
        std::deque<DevResponse> scripted;
        std::chrono::milliseconds delay{0};
        bool holding = false;
        std::vector<std::function<void()>> held; // each sends one held answer
    };

    struct WebSocketRoute
    {
        DevWebSocketHandler handler;
        DevUpgradeCheck upgradeCheck;
    };

    Route *findRoute(const QByteArray &method, const QString &path, QHash<QString, QString> *parameters);
    // The answer that refuses an upgrade request, if its route refuses it.
    std::optional<DevResponse> refuseUpgrade(const DevRequest &request) const;
    // The answer to `request`; `route` is set to the route that made it, if any.
    DevResponse respond(DevRequest &request, Route **route);
    void acceptWebSockets();

    std::unique_ptr<DevHttpServer> m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<Route>> m_routes;
    std::map<QString, WebSocketRoute> m_webSocketRoutes;
    QList<QPair<QString, QWebSocket *>> m_openSockets;
    std::deque<DevRequest> m_received;
    DevServiceState m_state;
    std::unique_ptr<KeptState> m_kept;
};

} // namespace devservice
