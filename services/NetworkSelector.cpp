#include "services/NetworkSelector.h"

NetworkSelector &NetworkSelector::shared()
{
    static NetworkSelector selector;
    return selector;
}

void NetworkSelector::configure(Configuration configuration)
{
    std::lock_guard lock(m_stateMutex);
    m_configuration = std::move(configuration);
}

NetworkMode NetworkSelector::currentMode() const
{
    std::lock_guard lock(m_stateMutex);
    return m_currentMode;
}

void NetworkSelector::setCurrentMode(NetworkMode mode)
{
    std::lock_guard lock(m_stateMutex);
    m_currentMode = mode;
}

void NetworkSelector::applyCurrentRoute(QNetworkAccessManager &manager) const
{
    applyNetworkMode(manager, currentMode());
}

bool NetworkSelector::isRouteFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

void NetworkSelector::reportNetworkFailure(QNetworkReply::NetworkError error, const QString &description,
                                           const QString &source)
{
    if (!isRouteFailure(error))
        return;
    const QString from = source.isEmpty() ? QStringLiteral("unknown") : source;
    std::optional<Configuration> configuration;
    {
        std::lock_guard lock(m_stateMutex);
        configuration = m_configuration;
    }
    if (!configuration)
        return;
    configuration->logger.error(QStringLiteral("Network failure detected source=") + from + QStringLiteral(" error=")
                                + description);
    // Callbacks run outside the lock: they may read the selector again.
    if (configuration->onTelemetry)
        configuration->onTelemetry(QStringLiteral("network"), QStringLiteral("selector.failure"), description,
                                   QMap<QString, QString>{{QStringLiteral("source"), from}});
    if (configuration->onNetworkFailure)
        configuration->onNetworkFailure(from);
}
