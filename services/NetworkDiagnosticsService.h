#pragma once

#include "core/RodaLogger.h"
#include "platform/NetworkPath.h"
#include "services/NetworkDiagnosticsResult.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class ConnectivityMonitor;
class NetworkPathMonitor;
class NetworkSelector;

// Collects a one-shot snapshot of the network as the application sees it, for a support
// engineer reading a feedback report: the route in use, the path status and interface, an HTTP
// probe of the recognition service, the resolution of its host name, ping and traceroute to it.
// Every step turns its own problems into data; the report itself never fails. Nothing is kept
// between runs.
class NetworkDiagnosticsService final
{
public:
    // Where the system's tools are; an empty path means the tool is not installed.
    struct Tools
    {
        QString ping;
        QString traceroute;

        // Looked up in the system's program folders only, never through $PATH.
        static Tools installed();
    };

    using PathMonitorFactory = std::function<std::unique_ptr<NetworkPathMonitor>()>;

    struct ProbeOutcome
    {
        bool success = false;
        std::optional<int> latencyMs; // absent when no answer came
    };

    struct Resolution
    {
        std::optional<QStringList> addresses; // IPv4, in the resolver's order; absent when none
        std::optional<QString> error;         // the resolver's message, or "timeout"
        int elapsedMs = 0;
    };

    struct PingOutcome
    {
        std::optional<int> latencyMs;
        std::optional<QString> error;
    };

    struct TracerouteOutcome
    {
        QList<TracerouteHop> hops;
        std::optional<QString> error; // only when the tool could not be run at all
    };

    // The selector and the monitor must outlive the service, and the service every collection.
    NetworkDiagnosticsService(RodaLogger logger, std::function<QUrl()> baseURLProvider,
                              std::function<QString()> channelProvider, const NetworkSelector &networkSelector,
                              const ConnectivityMonitor &connectivityMonitor, PathMonitorFactory pathMonitorFactory,
                              Tools tools = Tools::installed());

    // The report, every key beginning with "diag_". The steps run one after another, each with
    // its own bound (1, 3, 5, 4 and 10 s). Any thread's event loop may run it; runs are
    // independent.
    QCoro::Task<QMap<QString, QString>> collectDiagnostics() const;

    // The steps.
    QCoro::Task<QString> detectInterfaceType() const;
    QCoro::Task<ProbeOutcome> probeASRServer() const;
    static QCoro::Task<Resolution> resolveDNS(QString host);
    QCoro::Task<PingOutcome> measurePing(QString host) const;
    QCoro::Task<TracerouteOutcome> executeTraceroute(QString host) const;

    // "wifi", "wired", "cellular", "loopback" or "other" by the first type the path uses, then
    // "vpn" when a tunnel interface is available; "unknown" for a path with no interface.
    static QString interfaceType(const NetworkPath &path);

private:
    RodaLogger m_logger;
    std::function<QUrl()> m_baseURLProvider;
    std::function<QString()> m_channelProvider;
    const NetworkSelector &m_networkSelector;
    const ConnectivityMonitor &m_connectivityMonitor;
    PathMonitorFactory m_pathMonitorFactory;
    Tools m_tools;
};
