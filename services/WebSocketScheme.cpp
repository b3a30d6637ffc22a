#include "services/WebSocketScheme.h"

QUrl withWebSocketScheme(QUrl url)
{
    if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    return url;
}
