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
class QObject;

// How the manager's HTTP session is made: the QNetworkAccessManager it sends through, its route
// (a proxy, or none for a direct connection; absent: what the access manager has, by default
// Qt's application-wide proxy settings), headers added to every request that lacks them, the
// time-out of a request that brings none of its own, URL protocols, and a last hook that can
// configure the access manager.
struct ORV_EXPORT OrvSessionConfiguration
{
    // Makes the session's access manager, as a child of `parent`; absent: a plain one. The
    // manager is made once, when the session is built, on the thread that builds it.
    std::function<std::unique_ptr<QNetworkAccessManager>(QObject *parent)> makeAccessManager;
    std::optional<QNetworkProxy> proxy;
    OrvHTTPHeaders httpAdditionalHeaders;
    // Seconds without progress after which a request that brings no time-out of its own fails.
    double timeoutIntervalForRequest = 60.0;
    QList<std::shared_ptr<OrvURLProtocol>> protocolClasses;
    std::function<void(QNetworkAccessManager &)> configureAccessManager;

    // No cache and no stored cookies beyond the session, Qt's proxy settings, and the HTTP
    // client's default headers.
    static OrvSessionConfiguration ephemeral();

    // What the HTTP client sends unless a request says otherwise: "Accept-Encoding" (the
    // encodings it decodes), "Accept-Language" (the user's languages, by preference) and
    // "User-Agent" (application, system and client).
    static OrvHTTPHeaders defaultHTTPHeaders();
};
