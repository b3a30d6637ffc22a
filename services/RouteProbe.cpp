#include "services/RouteProbe.h"

#include "services/WebSocketScheme.h"

#include "async/Error.h"
#include "async/ReplyWait.h"
#include "async/Timeout.h"
#include "async/WebSocketOpen.h"
#include "async/WebSocketPing.h"
#include "core/BundleInfo.h"
#include "core/ClientHeaders.h"
#include "core/RodaLoggingURLProtocol.h"
#include "core/UrlPathSegments.h"
#include "services/DeleteLater.h"
#include "services/NetworkSessionFactory.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

namespace RouteProbe {

namespace {

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

QUrl baseURL(const NetworkSelector::Configuration &configuration)
{
    return configuration.baseURLProvider ? configuration.baseURLProvider() : QUrl();
}

QString channel(const NetworkSelector::Configuration &configuration)
{
    return configuration.channelProvider ? configuration.channelProvider() : QString();
}

QCoro::Task<bool> openAndPing(QWebSocket *socket, QNetworkRequest request, async::CancellationToken token)
{
    // Awaited into a variable: GCC 12 loses the continuation of a co_await inside a condition.
    const bool opened = co_await async::openWebSocket(socket, std::move(request), token);
    if (!opened)
        co_return false;
    co_return co_await async::pingWebSocket(socket, token);
}

} // namespace

std::optional<QUrl> versionURL(const QUrl &baseURL, const QString &channel)
{
    QUrl url = appendingPathSegments(baseURL, QStringLiteral("app/version"));
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), appPlatform());
    query.addQueryItem(QStringLiteral("channel"), channel);
    url.setQuery(query);
    return url;
}

std::optional<QNetworkRequest> httpRequest(const QUrl &baseURL, const QString &channel, std::chrono::milliseconds timeout)
{
    const std::optional<QUrl> url = versionURL(baseURL, channel);
    if (!url)
        return std::nullopt;
    QNetworkRequest request(*url);
    applyClientHeaders(request);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(RodaLoggingURLProtocol::handledAttribute, true);
    return request;
}

std::optional<QNetworkRequest> webSocketRequest(const QUrl &baseURL, const QString &authorization)
{
    if (!baseURL.isValid() || baseURL.isRelative())
        return std::nullopt;
    QUrl url = withWebSocketScheme(baseURL);
    url.setPath(QStringLiteral("/agent-asr/ws-std"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), QStringLiteral("zh"));
    query.addQueryItem(QStringLiteral("session_id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
    url.setQuery(query);
    url.setFragment(QString());
    QNetworkRequest request(url);
    applyClientHeaders(request);
    request.setRawHeader(QByteArrayLiteral("Authorization"), authorization.toUtf8());
    return request;
}

QCoro::Task<BasicProbe> probeHTTP(NetworkMode mode, NetworkSelector::Configuration configuration,
                                  std::chrono::milliseconds timeout, async::CancellationToken token)
{
    const std::optional<QNetworkRequest> request = httpRequest(baseURL(configuration), channel(configuration), timeout);
    if (!request)
        co_return BasicProbe{};
    const auto manager = deletedLater(NetworkSessionFactory::createPinnedNetworkAccessManager(mode));
    QElapsedTimer elapsed;
    elapsed.start();
    QNetworkReply *reply = manager->get(*request); // deleted with the manager
    try {
        co_await async::withTimeout(timeout, token, async::waitForReply, reply);
    } catch (const async::TimeoutError &) {
        co_return BasicProbe{};
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return BasicProbe{};
    const int code = status.toInt();
    co_return BasicProbe{code >= 200 && code <= 299, secondsSince(elapsed)};
}

QCoro::Task<std::optional<BasicProbe>> probeWebSocket(NetworkMode mode, NetworkSelector::Configuration configuration,
                                                      std::chrono::milliseconds timeout, async::CancellationToken token)
{
    const std::optional<QString> authorization = configuration.authHeaderProvider ? configuration.authHeaderProvider()
                                                                                  : std::nullopt;
    if (!authorization)
        co_return std::nullopt;
    const std::optional<QNetworkRequest> request = webSocketRequest(baseURL(configuration), *authorization);
    if (!request)
        co_return std::nullopt;
    const auto socket = deletedLater(NetworkSessionFactory::createPinnedWebSocket(request->url(), mode));
    QElapsedTimer elapsed;
    elapsed.start();
    bool answered = false;
    try {
        answered = co_await async::withTimeout(timeout, token, openAndPing, socket.get(), *request);
    } catch (const async::TimeoutError &) {
        answered = false;
    }
    const double latency = secondsSince(elapsed);
    socket->close(QWebSocketProtocol::CloseCodeNormal);
    co_return answered ? BasicProbe{true, latency} : BasicProbe{};
}

QCoro::Task<ProbeResult> probe(NetworkMode mode, NetworkSelector::Configuration configuration, std::chrono::milliseconds timeout,
                               async::CancellationToken token)
{
    auto http = probeHTTP(mode, configuration, timeout, token);
    auto webSocket = probeWebSocket(mode, configuration, timeout, token);
    const BasicProbe httpProbe = co_await std::move(http);
    const std::optional<BasicProbe> webSocketProbe = co_await std::move(webSocket);
    ProbeResult result{mode, httpProbe.success, httpProbe.latency, std::nullopt, std::nullopt};
    if (webSocketProbe) {
        result.wssSuccess = webSocketProbe->success;
        result.wssLatency = webSocketProbe->latency;
    }
    co_return result;
}

} // namespace RouteProbe
