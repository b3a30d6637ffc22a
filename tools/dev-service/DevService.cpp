#include "tools/dev-service/DevService.h"

#include "tools/dev-service/KeptState.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace devservice {

namespace {

constexpr size_t maxRecordedRequests = 1000;

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

DevRequest toDevRequest(const QHttpServerRequest &request)
{
    DevRequest result;
    result.method = methodName(request.method());
    // Decoded, except for an escaped "/" or "%": a segment that holds one stays one segment, as a
    // real server routes it; the route pattern decodes each segment.
    result.path = request.url().path(QUrl::PrettyDecoded);
    result.query = request.query();
    result.headers = request.headers();
    result.body = request.body();
    return result;
}

void write(QHttpServerResponder &responder, const DevResponse &response)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(response.status));
    responder.writeHeader("Content-Type", response.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeBody(response.body);
}

bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0)
            return value.compare("websocket", Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace

class DevHttpServer final : public QAbstractHttpServer
{
public:
    explicit DevHttpServer(DevService *service)
        : m_service(service)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The base class upgrades a WebSocket request after this has claimed it without answering;
        // one that its route refuses is left unclaimed, for missingHandler() to answer.
        if (isWebSocketUpgrade(request))
            return !m_service->refuseUpgrade(toDevRequest(request));
        DevRequest devRequest = toDevRequest(request);
        DevService::Route *route = nullptr;
        const DevResponse response = m_service->respond(devRequest, &route);
        if (route && route->holding) {
            // Kept until the test releases it; given up if the client went away meanwhile.
            auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
            route->held.push_back([responder, response, socket = QPointer<QTcpSocket>(socket)] {
                if (socket)
                    answerLater(responder, response, socket);
            });
            return true;
        }
        if (response.delay.count() == 0 && !response.dropConnection) {
            QHttpServerResponder responder = makeResponder(request, socket);
            write(responder, response);
            return true;
        }
        answerLater(std::make_shared<QHttpServerResponder>(makeResponder(request, socket)), response, socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        const std::optional<DevResponse> refusal = isWebSocketUpgrade(request) ? m_service->refuseUpgrade(toDevRequest(request))
                                                                               : std::nullopt;
        write(responder, refusal.value_or(DevResponse::businessError(404, QStringLiteral("not found"), 404)));
    }

private:
    // Answers after the response's delay, or drops the connection then; nothing when the client
    // went away meanwhile.
    static void answerLater(std::shared_ptr<QHttpServerResponder> responder, const DevResponse &response, QTcpSocket *socket)
    {
        QTimer::singleShot(response.delay, socket, [responder, response, socket] {
            if (response.dropConnection)
                socket->abort();
            else
                write(*responder, response);
        });
    }

    DevService *m_service;
};

DevService::DevService(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<DevHttpServer>(this))
{
    connect(m_server.get(), &QAbstractHttpServer::newWebSocketConnection, this, &DevService::acceptWebSockets);
}

DevService::~DevService()
{
    keepChanges();
    // Sockets are children and would outlive the list that their disconnect handler edits.
    for (const auto &entry : std::exchange(m_openSockets, {})) {
        entry.second->disconnect(this);
        delete entry.second;
    }
}

quint16 DevService::listen(quint16 port)
{
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

void DevService::keepAccountsIn(const QString &folder)
{
    m_kept = std::make_unique<KeptState>(folder, m_state);
}

void DevService::keepChanges()
{
    if (m_kept)
        m_kept->save();
}

QUrl DevService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl DevService::webSocketUrl(const QString &path) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void DevService::addRoute(const QByteArray &method, const QString &path, DevHandler handler)
{
    m_routes.push_back(
        std::make_unique<Route>(Route{method.toUpper(), RoutePattern(path), std::move(handler), {}, {}, false, {}}));
}

void DevService::addWebSocketRoute(const QString &path, DevWebSocketHandler handler)
{
    addWebSocketRoute(path, nullptr, std::move(handler));
}

void DevService::addWebSocketRoute(const QString &path, DevUpgradeCheck upgradeCheck, DevWebSocketHandler handler)
{
    m_webSocketRoutes[path] = WebSocketRoute{std::move(handler), std::move(upgradeCheck)};
}

std::optional<DevResponse> DevService::refuseUpgrade(const DevRequest &request) const
{
    const auto route = m_webSocketRoutes.find(request.path);
    if (route == m_webSocketRoutes.end() || !route->second.upgradeCheck)
        return std::nullopt;
    return route->second.upgradeCheck(request);
}

DevService::Route *DevService::findRoute(const QByteArray &method, const QString &path, QHash<QString, QString> *parameters)
{
    for (const auto &route : m_routes) {
        if (route->method != method)
            continue;
        if (auto matched = route->pattern.match(path)) {
            if (parameters)
                *parameters = std::move(*matched);
            return route.get();
        }
    }
    return nullptr;
}

void DevService::scriptNext(const QByteArray &method, const QString &path, DevResponse response)
{
    Route *route = findRoute(method.toUpper(), path, nullptr);
    if (!route) {
        addRoute(method, path, nullptr);
        route = m_routes.back().get();
    }
    route->scripted.push_back(std::move(response));
}

void DevService::setDelay(const QByteArray &method, const QString &path, std::chrono::milliseconds delay)
{
    if (Route *route = findRoute(method.toUpper(), path, nullptr))
        route->delay = delay;
}

void DevService::holdAnswers(const QByteArray &method, const QString &path)
{
    if (Route *route = findRoute(method.toUpper(), path, nullptr))
        route->holding = true;
}

void DevService::releaseAnswers(const QByteArray &method, const QString &path)
{
    Route *route = findRoute(method.toUpper(), path, nullptr);
    if (!route)
        return;
    route->holding = false;
    for (const std::function<void()> &send : std::exchange(route->held, {}))
        send();
}

qsizetype DevService::heldAnswers(const QByteArray &method, const QString &path)
{
    const Route *route = findRoute(method.toUpper(), path, nullptr);
    return route ? qsizetype(route->held.size()) : 0;
}

DevResponse DevService::respond(DevRequest &request, Route **matched)
{
    Route *route = findRoute(request.method, request.path, &request.pathParameters);
    *matched = route;
    m_received.push_back(request);
    if (m_received.size() > maxRecordedRequests)
        m_received.pop_front();
    Q_EMIT requestReceived(request);

    if (!route)
        return DevResponse::businessError(
            404, QStringLiteral("no route for %1 %2").arg(QString::fromLatin1(request.method), request.path), 404);
    DevResponse response;
    if (!route->scripted.empty()) {
        response = std::move(route->scripted.front());
        route->scripted.pop_front();
    } else if (route->handler) {
        response = route->handler(request);
    } else {
        response = DevResponse::businessError(404, QStringLiteral("nothing scripted for %1").arg(request.path), 404);
    }
    response.delay = std::max(response.delay, route->delay);
    keepChanges();
    return response;
}

QList<DevRequest> DevService::receivedRequests(const QString &path) const
{
    QList<DevRequest> matching;
    for (const DevRequest &request : m_received) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void DevService::acceptWebSockets()
{
    while (m_server->hasPendingWebSocketConnections()) {
        QWebSocket *socket = m_server->nextPendingWebSocketConnection().release();
        socket->setParent(this);
        const QString path = socket->requestUrl().path();
        const auto route = m_webSocketRoutes.find(path);
        if (route == m_webSocketRoutes.end()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no route"));
            socket->deleteLater();
            continue;
        }
        m_openSockets.append({path, socket});
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_openSockets.removeIf([socket](const auto &entry) { return entry.second == socket; });
            socket->deleteLater();
        });
        route->second.handler(socket);
    }
}

QList<QWebSocket *> DevService::openWebSockets(const QString &path) const
{
    QList<QWebSocket *> sockets;
    for (const auto &[socketPath, socket] : m_openSockets) {
        if (path.isEmpty() || socketPath == path)
            sockets.append(socket);
    }
    return sockets;
}

void DevService::closeWebSockets(const QString &path, QWebSocketProtocol::CloseCode closeCode)
{
    for (QWebSocket *socket : openWebSockets(path))
        socket->close(closeCode);
}

} // namespace devservice

#include "moc_DevService.cpp"
