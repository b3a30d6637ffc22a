#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvURLProtocol.h"

#include <QList>
#include <QNetworkProxy>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// How the manager's HTTP session is made: its time-out, its route (a proxy, or none for a direct
// connection; absent: Qt's application-wide proxy settings), headers added to every request that
// lacks them, URL protocols, and a last hook that can configure the QNetworkAccessManager itself.
struct ORV_EXPORT OrvSessionConfiguration
{
    double timeoutIntervalForRequest = 60.0;
    std::optional<QNetworkProxy> proxy;
    OrvHTTPHeaders httpAdditionalHeaders;
    QList<std::shared_ptr<OrvURLProtocol>> protocolClasses;
    std::function<void(QNetworkAccessManager &)> configureAccessManager;

    // No cache and no stored cookies beyond the session, no extra headers, Qt's proxy settings.
    static OrvSessionConfiguration ephemeral();
};
