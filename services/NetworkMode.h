#pragma once

#include <QString>

#include <optional>

class QNetworkAccessManager;

// The route of the application's requests: through the system's proxy settings, or direct.
enum class NetworkMode {
    proxy,
    direct,
};

QString rawValue(NetworkMode mode);
std::optional<NetworkMode> networkModeFromRawValue(const QString &rawValue);

// Makes the manager follow the route: direct bypasses every proxy, proxy uses the system's
// proxy settings for each request.
void applyNetworkMode(QNetworkAccessManager &manager, NetworkMode mode);
