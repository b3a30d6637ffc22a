#pragma once

#include <QNetworkReply>
#include <QString>

class QNetworkAccessManager;

// What core needs of the route selector of the service-access layer: apply the chosen route
// (direct, or through the system proxy) to a network access manager, and hear of requests that
// failed at the network level. The composition root hands the selector in.
class NetworkRoute
{
public:
    virtual ~NetworkRoute() = default;

    virtual void applyCurrentRoute(QNetworkAccessManager &manager) const = 0;
    // `source` names the failed request (a client name or the request URL). Never blocks.
    virtual void reportNetworkFailure(QNetworkReply::NetworkError error, const QString &description, const QString &source) = 0;
};
