#include "services/WebSocketScheme.h"

QUrl withWebSocketScheme(QUrl url)
{
    if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    return url;
}

std::optional<QUrl> webSocketEndpoint(const std::optional<QString> &baseURL, const QString &path)
{
    if (!baseURL)
        return std::nullopt;
    const QUrl base(*baseURL, QUrl::StrictMode);
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return std::nullopt;
    QUrl url = withWebSocketScheme(base);
    url.setPath(path);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
