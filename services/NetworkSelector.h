#pragma once

#include "core/NetworkRoute.h"
#include "core/RodaLogger.h"
#include "services/NetworkMode.h"

#include <QMap>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// The process-wide chooser between the direct and the proxied route. Senders read its mode when
// they build their next request; clients report requests that failed at the network level.
// Probing both routes and choosing between them comes with the route-selection work; until then
// the mode stays where it is set. Use from any thread.
class NetworkSelector final : public NetworkRoute
{
public:
    struct Configuration
    {
        RodaLogger logger{QStringLiteral("network.selector")};
        std::function<void(const QString &source)> onNetworkFailure;
        std::function<void(const QString &category, const QString &name, const std::optional<QString> &message,
                           const std::optional<QMap<QString, QString>> &extra)>
            onTelemetry;
    };

    static NetworkSelector &shared();

    // Replaces any earlier configuration. Until configured, failures cause nothing.
    void configure(Configuration configuration);
    NetworkMode currentMode() const;
    void setCurrentMode(NetworkMode mode);

    void applyCurrentRoute(QNetworkAccessManager &manager) const override;
    // Failures that say nothing about the route (an HTTP error, a cancelled request) are ignored.
    void reportNetworkFailure(QNetworkReply::NetworkError error, const QString &description,
                              const QString &source) override;

    // Whether a failure of this kind may mean the route is wrong.
    static bool isRouteFailure(QNetworkReply::NetworkError error);

private:
    NetworkSelector() = default;

    mutable std::mutex m_stateMutex; // the selector's state: read and written only under it
    std::optional<Configuration> m_configuration;
    NetworkMode m_currentMode = NetworkMode::proxy;
};
