#include "core/RodaLoggingURLProtocol.h"

#include "core/NetworkRoute.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QUrlQuery>

#include <atomic>
#include <memory>

namespace {

QString methodName(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return QStringLiteral("HEAD");
    case QNetworkAccessManager::GetOperation:
        return QStringLiteral("GET");
    case QNetworkAccessManager::PutOperation:
        return QStringLiteral("PUT");
    case QNetworkAccessManager::PostOperation:
        return QStringLiteral("POST");
    case QNetworkAccessManager::DeleteOperation:
        return QStringLiteral("DELETE");
    case QNetworkAccessManager::CustomOperation:
        return QString::fromLatin1(request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

// The URL as lines show it. Query values and user info are left out: presigned and callback URLs
// carry signatures and codes there.
QString urlText(const QUrl &url)
{
    if (url.isEmpty())
        return QStringLiteral("<nil>");
    QUrl shown = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    if (shown.hasQuery()) {
        QUrlQuery query(shown);
        QList<QPair<QString, QString>> items = query.queryItems();
        for (auto &item : items)
            item.second = QStringLiteral("redacted");
        query.setQueryItems(items);
        shown.setQuery(query);
    }
    return shown.toString(QUrl::FullyEncoded);
}

// Whether the transfer itself failed. Qt also turns an HTTP error status (400 and above) into an
// error code (404 into ContentNotFoundError); those are ordinary responses here. Any error below
// that status, codes of the network and proxy layers, and a reply that could not be parsed mean
// a failed transfer even after a status line arrived, as when a body cannot be decompressed or
// the connection is lost in the middle of it; 407 is the one status that maps into the proxy
// range.
bool transportFailed(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 400)
        return true;
    if (error == QNetworkReply::ProxyAuthenticationRequiredError && status.toInt() == 407)
        return false;
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure;
}

// Qt ends a request whose transfer time-out ran out as if it had been cancelled. The route
// selector ignores cancellations but acts on time-outs, so tell the two apart by the clock. Qt's
// timers are coarse by default and aim to fire within 5% of their interval; on a busy machine the
// time-out of a 100 ms limit has been seen at 94 ms, so allow a tenth.
QNetworkReply::NetworkError failureOf(const QNetworkReply &reply, const QElapsedTimer &sinceStart)
{
    const int limit = reply.request().transferTimeout();
    if (reply.error() == QNetworkReply::OperationCanceledError && limit > 0 && sinceStart.elapsed() >= limit - limit / 10)
        return QNetworkReply::TimeoutError;
    return reply.error();
}

std::atomic<bool> registered = false;

} // namespace

RodaLoggingURLProtocol::RodaLoggingURLProtocol(NetworkRoute *route, QObject *parent, Routing routing)
    : QNetworkAccessManager(parent)
    , m_route(route)
    , m_routing(routing)
{
}

bool RodaLoggingURLProtocol::canInit(const QNetworkRequest &request)
{
    const QString scheme = request.url().scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !request.attribute(handledAttribute).isValid();
}

QNetworkReply *RodaLoggingURLProtocol::createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData)
{
    if (!canInit(request))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    QNetworkRequest copy(request);
    copy.setAttribute(handledAttribute, true);
    // Read for each request, so that a change of route applies to the next one.
    if (m_route && m_routing == Routing::everyRequest)
        m_route->applyCurrentRoute(*this);
    m_logger.debug(QStringLiteral("【HTTP】 ▶️ ") + methodName(operation, copy) + QLatin1Char(' ') + urlText(copy.url()));
    QElapsedTimer sinceStart; // started before Qt starts the request's time-out
    sinceStart.start();
    QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, copy, outgoingData);
    auto received = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::downloadProgress, this, [received](qint64 bytes, qint64) { *received = bytes; });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, received, sinceStart] { logEnd(reply, *received, failureOf(*reply, sinceStart)); });
    return reply;
}

void RodaLoggingURLProtocol::logEnd(QNetworkReply *reply, qint64 bytes, QNetworkReply::NetworkError failure)
{
    const QString url = urlText(reply->url());
    if (transportFailed(*reply)) {
        m_logger.error(QStringLiteral("【HTTP】 ◀️ ") + url + QStringLiteral(" error=") + reply->errorString());
        if (m_route)
            m_route->reportNetworkFailure(failure, reply->errorString(), url);
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        m_logger.debug(QStringLiteral("【HTTP】 ◀️ ") + QString::number(status.toInt()) + QLatin1Char(' ') + url
                       + QStringLiteral(" bytes=") + QString::number(bytes));
        return;
    }
    m_logger.debug(QStringLiteral("【HTTP】 ◀️ ") + url + QStringLiteral(" bytes=") + QString::number(bytes));
}

namespace RodaHTTPLogger {

void registerProtocol()
{
    registered = true;
}

bool isRegistered()
{
    return registered;
}

} // namespace RodaHTTPLogger

#include "moc_RodaLoggingURLProtocol.cpp"
