#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The WebSocket address of a service's base URL: https becomes wss, http becomes ws; any other
// scheme is kept.
QUrl withWebSocketScheme(QUrl url);

// The WebSocket address at `path` on a service's base URL; absent when there is no base URL or
// it is not a full URL (scheme and host).
std::optional<QUrl> webSocketEndpoint(const std::optional<QString> &baseURL, const QString &path);
