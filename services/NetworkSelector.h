#pragma once

#include "async/CancellationToken.h"
#include "async/TaskHandle.h"
#include "core/NetworkRoute.h"
#include "core/RodaLogger.h"
#include "services/NetworkMode.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The process-wide chooser between the direct and the proxied route. It owns the current mode,
// which senders read when they make their next manager or socket; it probes both routes when
// something suggests the current one may be wrong and keeps the faster one. Clients report
// requests that failed at the network level.
//
// The mode may be read and failures reported from any thread. Selections run on the thread of
// the application object (the main thread), one at a time; a trigger that arrives meanwhile is
// dropped, not queued.
class NetworkSelector final : public NetworkRoute
{
public:
    enum class Trigger {
        appFocus,
        requestFailure,
    };

    using Telemetry = std::function<void(const QString &category, const QString &name, const std::optional<QString> &message,
                                         const std::optional<QMap<QString, QString>> &extra)>;

    struct Configuration
    {
        // The recognition service's base, such as "https://host/agent-asr".
        std::function<QUrl()> baseURLProvider;
        std::function<QString()> channelProvider;
        // "Bearer <token>" while someone is signed in, nothing otherwise. The WebSocket probe
        // runs only when it gives a value.
        std::function<std::optional<QString>()> authHeaderProvider;
        RodaLogger logger{QStringLiteral("network.selector")};
        // Called on the main thread when every probe failed and the route fell back to proxy.
        std::function<void()> notifyFallback;
        std::function<void(const QString &source)> onNetworkFailure;
        Telemetry onTelemetry;
        // The bound of every probe.
        std::chrono::milliseconds probeTimeout = defaultProbeTimeout;
    };

    using Clock = std::function<QDateTime()>;

    // The least time after a finished selection before an unforced app-focus trigger may start
    // another.
    static constexpr std::chrono::seconds cooldown{300};
    // The bound of every probe unless the configuration names another.
    static constexpr std::chrono::milliseconds defaultProbeTimeout{1000};

    // The one selector of the program, made on first use and kept to the end of the process.
    static NetworkSelector &shared();

    // A selector of its own, for tests; the program uses shared().
    explicit NetworkSelector(Clock clock = &QDateTime::currentDateTimeUtc);
    ~NetworkSelector() override;
    NetworkSelector(const NetworkSelector &) = delete;
    NetworkSelector &operator=(const NetworkSelector &) = delete;

    // Replaces any earlier configuration. Until configured, failures cause nothing and no
    // selection runs.
    void configure(Configuration configuration);
    NetworkMode currentMode() const;
    // When the last selection finished; nothing before the first.
    std::optional<QDateTime> lastSelectionAt() const;
    bool isSelecting() const;

    void applyCurrentRoute(QNetworkAccessManager &manager) const override;
    // Failures that say nothing about the route (an HTTP error, a cancelled request) are
    // ignored entirely. A route failure is logged, recorded, handed to onNetworkFailure, and
    // starts a selection (trigger requestFailure, reason "network_failure") without waiting.
    void reportNetworkFailure(QNetworkReply::NetworkError error, const QString &description, const QString &source) override;
    // The same for a WebSocket that failed.
    void reportNetworkFailure(QAbstractSocket::SocketError error, const QString &description, const QString &source);

    // Probes both routes and applies the better one, unless a selection is running, the
    // selector is unconfigured, or (for an unforced app-focus trigger) the last selection ended
    // less than `cooldown` ago. Never throws, except CancelledError when `token` is cancelled.
    QCoro::Task<void> runSelectionIfNeeded(Trigger trigger, std::optional<QString> reason, bool force,
                                           async::CancellationToken token = {});

    // Whether a failure of this kind may mean the route is wrong.
    static bool isRouteFailure(QNetworkReply::NetworkError error);
    static bool isRouteFailure(QAbstractSocket::SocketError error);
    static QString rawValue(Trigger trigger);

    struct State; // shared with running selections, which may outlive the selector

private:
    void handleRouteFailure(const QString &description, const QString &source);
    void startFailureSelection();

    std::shared_ptr<State> m_state;
    QObject m_context; // lives on the main thread; selections are started there
    async::TaskHandle<> m_failureSelection;
};
