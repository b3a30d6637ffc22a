#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One hop that traceroute printed.
struct TracerouteHop
{
    int hop = 0;
    std::optional<QString> host; // the hop's address; absent for a silent hop
    std::optional<double> latencyMs;

    // "1:10.0.0.1:3ms", "2:*:*": number, host or "*", latency truncated to whole milliseconds
    // or "*".
    QString rendered() const;

    friend bool operator==(const TracerouteHop &, const TracerouteHop &) = default;
};

// A snapshot of the network as the application sees it, made by one diagnostics run.
struct NetworkDiagnosticsResult
{
    QString timestamp;     // ISO 8601, UTC
    QString networkMode;   // "direct" or "proxy"
    QString networkStatus; // the connectivity monitor's description
    QString interfaceType; // "wifi", "wired", "cellular", "loopback", "other", "vpn" or "unknown"
    std::optional<int> probeLatencyMs;
    bool probeSuccess = false;
    std::optional<int> dnsResolutionMs;
    std::optional<QStringList> dnsResolvedIPs;
    std::optional<int> pingLatencyMs;
    std::optional<QList<TracerouteHop>> tracerouteASR;
    QStringList errorMessages; // in the order of the steps that met them

    // The flat form that feedback carries: every key begins with "diag_"; absent values give
    // no key.
    QMap<QString, QString> rendered() const;
};
