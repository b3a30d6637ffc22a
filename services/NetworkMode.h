#pragma once

#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QWebSocket;

// The route of the application's requests: through the system's proxy settings, or direct.
// Held in memory only; every launch starts with proxy.
enum class NetworkMode {
    proxy,
    direct,
};

QString rawValue(NetworkMode mode);
// "proxy" or "direct", exactly; nothing for any other text.
std::optional<NetworkMode> networkModeFromRawValue(const QString &rawValue);

// Makes the manager follow the route: direct bypasses every proxy, proxy asks the system's proxy
// settings (on Linux the http_proxy, https_proxy and no_proxy variables, or the desktop's
// settings where libproxy reads them) for each request. Touches nothing else of the manager.
void applyNetworkMode(QNetworkAccessManager &manager, NetworkMode mode);

// The same for a socket about to open `url`: the system's proxy for that URL is looked up now.
void applyNetworkMode(QWebSocket &socket, const QUrl &url, NetworkMode mode);

// The system's proxy for a connection to `url` (a WebSocket URL is asked as its HTTP
// counterpart), or NoProxy when the settings name none that a socket can tunnel through.
QNetworkProxy systemProxyFor(const QUrl &url);
