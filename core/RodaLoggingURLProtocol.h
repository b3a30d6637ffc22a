#pragma once

#include "core/RodaLogger.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

class NetworkRoute;

// A network access manager that logs each HTTP(S) request it sends, one line when it starts and
// one when it ends (method, URL without query values, status, byte count or error; never
// headers or bodies), follows the route the selector has chosen, and reports transport failures
// to it. HTTP error statuses are ordinary responses here. Requests marked as handled pass
// unlogged.
class RodaLoggingURLProtocol : public QNetworkAccessManager
{
    Q_OBJECT

public:
    enum class Routing {
        // The route's current choice, applied again before every logged request.
        everyRequest,
        // The proxy settings its maker gave it, kept for its life: a long-lived session keeps the
        // route it was made with. Failures still reach the route.
        keptFromCreation,
    };

    // `route` may be null (the system's proxy settings then apply) and must outlive the manager.
    explicit RodaLoggingURLProtocol(NetworkRoute *route, QObject *parent = nullptr, Routing routing = Routing::everyRequest);

    // The request attribute that marks a request this manager has taken.
    static constexpr QNetworkRequest::Attribute handledAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 0x524C);

    // Whether the request is logged: an http or https URL, not yet handled.
    static bool canInit(const QNetworkRequest &request);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    // `failure` is the reply's error as the route should see it.
    void logEnd(QNetworkReply *reply, qint64 bytes, QNetworkReply::NetworkError failure);

    NetworkRoute *m_route;
    Routing m_routing;
    RodaLogger m_logger{QStringLiteral("http")};
};

// Turns logging on for the process: from then on the application's network access managers are
// made as RodaLoggingURLProtocol. Called once by the composition root.
namespace RodaHTTPLogger {
void registerProtocol();
bool isRegistered();
} // namespace RodaHTTPLogger
