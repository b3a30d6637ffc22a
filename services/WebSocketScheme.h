#pragma once

#include <QUrl>

// The WebSocket address of a service's base URL: https becomes wss, http becomes ws; any other
// scheme is kept.
QUrl withWebSocketScheme(QUrl url);
