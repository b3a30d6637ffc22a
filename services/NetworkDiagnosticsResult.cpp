#include "services/NetworkDiagnosticsResult.h"

QString TracerouteHop::rendered() const
{
    const QString latency = latencyMs ? QString::number(qint64(*latencyMs)) + QStringLiteral("ms") : QStringLiteral("*");
    return QString::number(hop) + QLatin1Char(':') + host.value_or(QStringLiteral("*")) + QLatin1Char(':') + latency;
}

QMap<QString, QString> NetworkDiagnosticsResult::rendered() const
{
    QMap<QString, QString> values{
        {QStringLiteral("diag_timestamp"), timestamp},
        {QStringLiteral("diag_network_mode"), networkMode},
        {QStringLiteral("diag_network_status"), networkStatus},
        {QStringLiteral("diag_interface_type"), interfaceType},
        {QStringLiteral("diag_probe_success"), probeSuccess ? QStringLiteral("true") : QStringLiteral("false")},
    };
    if (probeLatencyMs)
        values.insert(QStringLiteral("diag_probe_latency_ms"), QString::number(*probeLatencyMs));
    if (dnsResolutionMs)
        values.insert(QStringLiteral("diag_dns_resolution_ms"), QString::number(*dnsResolutionMs));
    if (dnsResolvedIPs && !dnsResolvedIPs->isEmpty())
        values.insert(QStringLiteral("diag_dns_ips"), dnsResolvedIPs->join(QLatin1Char(',')));
    if (pingLatencyMs)
        values.insert(QStringLiteral("diag_ping_latency_ms"), QString::number(*pingLatencyMs));
    if (tracerouteASR && !tracerouteASR->isEmpty()) {
        QStringList hops;
        for (const TracerouteHop &hop : *tracerouteASR)
            hops.append(hop.rendered());
        values.insert(QStringLiteral("diag_traceroute_asr_hops"), QString::number(tracerouteASR->size()));
        values.insert(QStringLiteral("diag_traceroute_asr"), hops.join(QLatin1Char(',')));
    }
    if (!errorMessages.isEmpty())
        values.insert(QStringLiteral("diag_errors"), errorMessages.join(QStringLiteral("; ")));
    return values;
}
