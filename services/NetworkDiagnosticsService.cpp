#include "services/NetworkDiagnosticsService.h"

#include "async/Error.h"
#include "async/ReplyWait.h"
#include "async/Timeout.h"
#include "async/detail/ResumeLatch.h"
#include "platform/NetworkPathMonitor.h"
#include "services/ConnectivityMonitor.h"
#include "services/DeleteLater.h"
#include "services/DiagnosticCommands.h"
#include "services/NetworkSelector.h"
#include "services/NetworkSessionFactory.h"
#include "services/RouteProbe.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto interfaceWait = 1s;
constexpr auto probeTimeout = 3s;
constexpr auto resolutionTimeout = 5s;
constexpr auto pingTimeout = 4s;
constexpr auto tracerouteTimeout = 10s;

struct Lookup
{
    QStringList addresses;
    std::optional<QString> error;
};

// Blocks for as long as the system resolver takes; run on a thread of its own.
Lookup lookUp(const QByteArray &host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (const int status = getaddrinfo(host.constData(), nullptr, &hints, &list); status != 0)
        return {{}, QString::fromLocal8Bit(gai_strerror(status))};
    Lookup lookup;
    for (const addrinfo *entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            lookup.addresses.append(QString::fromLatin1(text));
    }
    freeaddrinfo(list);
    return lookup;
}

// The first path the monitor announces after it starts; nothing when the token ends the wait.
QCoro::Task<std::optional<NetworkPath>> firstPath(NetworkPathMonitor *monitor, async::CancellationToken token)
{
    std::optional<NetworkPath> path;
    async::detail::ResumeLatch latch;
    const auto connection = QObject::connect(monitor, &NetworkPathMonitor::pathUpdated, [&path, &latch](const NetworkPath &p) {
        if (!path)
            path = p;
        latch.open();
    });
    const auto registration = token.onCancel([&latch] { latch.openLater(); });
    monitor->start();
    co_await latch.wait();
    QObject::disconnect(connection);
    co_return path;
}

// The lookup's result once the watcher reports it finished; nothing when the token ends the wait.
QCoro::Task<std::optional<Lookup>> finishedLookup(QFutureWatcher<Lookup> *watcher, async::CancellationToken token)
{
    async::detail::ResumeLatch latch;
    const auto connection = QObject::connect(watcher, &QFutureWatcherBase::finished, [&latch] { latch.open(); });
    const auto registration = token.onCancel([&latch] { latch.openLater(); });
    if (!watcher->isFinished())
        co_await latch.wait();
    QObject::disconnect(connection);
    if (!watcher->isFinished() || watcher->future().resultCount() == 0)
        co_return std::nullopt;
    co_return watcher->result();
}

QString programIn(const QString &name)
{
    static const QStringList systemFolders{QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                                           QStringLiteral("/sbin")};
    return QStandardPaths::findExecutable(name, systemFolders);
}

} // namespace

NetworkDiagnosticsService::Tools NetworkDiagnosticsService::Tools::installed()
{
    return {programIn(QStringLiteral("ping")), programIn(QStringLiteral("traceroute"))};
}

NetworkDiagnosticsService::NetworkDiagnosticsService(RodaLogger logger, std::function<QUrl()> baseURLProvider,
                                                     std::function<QString()> channelProvider,
                                                     const NetworkSelector &networkSelector,
                                                     const ConnectivityMonitor &connectivityMonitor,
                                                     PathMonitorFactory pathMonitorFactory, Tools tools)
    : m_logger(std::move(logger))
    , m_baseURLProvider(std::move(baseURLProvider))
    , m_channelProvider(std::move(channelProvider))
    , m_networkSelector(networkSelector)
    , m_connectivityMonitor(connectivityMonitor)
    , m_pathMonitorFactory(std::move(pathMonitorFactory))
    , m_tools(std::move(tools))
{
}

QCoro::Task<QMap<QString, QString>> NetworkDiagnosticsService::collectDiagnostics() const
{
    m_logger.info(QStringLiteral("Starting network diagnostics collection"));
    NetworkDiagnosticsResult result;
    result.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    result.networkMode = rawValue(m_networkSelector.currentMode());
    result.networkStatus = m_connectivityMonitor.statusDescription();
    result.interfaceType = co_await detectInterfaceType();
    QString host = m_baseURLProvider().host();
    if (host.isEmpty())
        host = QStringLiteral("unknown");

    const ProbeOutcome probe = co_await probeASRServer();
    result.probeSuccess = probe.success;
    result.probeLatencyMs = probe.latencyMs;

    const Resolution resolution = co_await resolveDNS(host);
    result.dnsResolvedIPs = resolution.addresses;
    result.dnsResolutionMs = resolution.elapsedMs;
    if (resolution.error)
        result.errorMessages.append(QStringLiteral("dns: ") + *resolution.error);

    const PingOutcome ping = co_await measurePing(host);
    result.pingLatencyMs = ping.latencyMs;
    if (ping.error)
        result.errorMessages.append(QStringLiteral("ping: ") + *ping.error);

    const TracerouteOutcome traceroute = co_await executeTraceroute(host);
    result.tracerouteASR = traceroute.hops;
    if (traceroute.error)
        result.errorMessages.append(QStringLiteral("traceroute: ") + *traceroute.error);

    m_logger.info(QStringLiteral("Network diagnostics collection completed"));
    co_return result.rendered();
}

QString NetworkDiagnosticsService::interfaceType(const NetworkPath &path)
{
    static const QStringList tunnelPrefixes{QStringLiteral("tun"), QStringLiteral("wg"), QStringLiteral("ppp"),
                                            QStringLiteral("ipsec")};
    for (const NetworkPath::Interface &interface : path.availableInterfaces) {
        const QString name = interface.name.toLower();
        for (const QString &prefix : tunnelPrefixes) {
            if (name.startsWith(prefix))
                return QStringLiteral("vpn");
        }
    }
    const std::pair<NetworkPath::InterfaceType, const char *> types[] = {
        {NetworkPath::InterfaceType::wifi, "wifi"},         {NetworkPath::InterfaceType::wiredEthernet, "wired"},
        {NetworkPath::InterfaceType::cellular, "cellular"}, {NetworkPath::InterfaceType::loopback, "loopback"},
        {NetworkPath::InterfaceType::other, "other"},
    };
    for (const auto &[type, name] : types) {
        if (path.usesInterfaceType(type))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("unknown");
}

QCoro::Task<QString> NetworkDiagnosticsService::detectInterfaceType() const
{
    const DeletedLater<NetworkPathMonitor> monitor(m_pathMonitorFactory().release());
    const std::optional<NetworkPath> path = co_await async::withTimeout(
        interfaceWait, {}, [running = monitor.get()](async::CancellationToken token) { return firstPath(running, token); });
    monitor->cancel();
    co_return path ? interfaceType(*path) : QStringLiteral("unknown");
}

QCoro::Task<NetworkDiagnosticsService::ProbeOutcome> NetworkDiagnosticsService::probeASRServer() const
{
    const std::optional<QUrl> url = RouteProbe::versionURL(m_baseURLProvider(), m_channelProvider());
    if (!url)
        co_return ProbeOutcome{};
    QNetworkRequest request(*url);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(std::chrono::milliseconds(probeTimeout).count()));

    const auto manager = deletedLater(NetworkSessionFactory::createPinnedNetworkAccessManager(m_networkSelector.currentMode()));
    QElapsedTimer elapsed;
    elapsed.start();
    QNetworkReply *reply = manager->get(request); // deleted with the manager
    QString failure;
    try {
        co_await async::withTimeout(probeTimeout, {}, [reply](async::CancellationToken token) {
            return async::waitForReply(reply, token);
        });
    } catch (const async::TimeoutError &error) {
        failure = error.localizedDescription();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failure.isEmpty() && status.isValid()) {
        const int code = status.toInt();
        co_return ProbeOutcome{code >= 200 && code <= 299, int(elapsed.elapsed())};
    }
    m_logger.error(QStringLiteral("ASR probe failed: ") + (failure.isEmpty() ? reply->errorString() : failure));
    co_return ProbeOutcome{};
}

QCoro::Task<NetworkDiagnosticsService::Resolution> NetworkDiagnosticsService::resolveDNS(QString host)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QPromise<Lookup> promise;
    const QFuture<Lookup> future = promise.future();
    // The resolver cannot be interrupted; a lookup that outlives the wait ends on its own and
    // its result is dropped.
    std::thread([promise = std::move(promise), name = QUrl::toAce(host)]() mutable {
        promise.start();
        promise.addResult(lookUp(name));
        promise.finish();
    }).detach();
    const DeletedLater<QFutureWatcher<Lookup>> watcher(new QFutureWatcher<Lookup>);
    watcher->setFuture(future);
    const std::optional<Lookup> lookup = co_await async::withTimeout(
        resolutionTimeout, {}, [watching = watcher.get()](async::CancellationToken token) { return finishedLookup(watching, token); });
    Resolution resolution;
    resolution.elapsedMs = int(elapsed.elapsed());
    if (!lookup) {
        resolution.error = QStringLiteral("timeout");
    } else {
        resolution.error = lookup->error;
        if (!lookup->addresses.isEmpty())
            resolution.addresses = lookup->addresses;
    }
    co_return resolution;
}

QCoro::Task<NetworkDiagnosticsService::PingOutcome> NetworkDiagnosticsService::measurePing(QString host) const
{
    if (m_tools.ping.isEmpty())
        co_return PingOutcome{std::nullopt, QStringLiteral("ping is not installed")};
    if (!DiagnosticCommands::isSafeHostArgument(host))
        co_return PingOutcome{std::nullopt, QStringLiteral("invalid host '%1'").arg(host)};
    const DiagnosticCommands::CommandResult command =
        co_await DiagnosticCommands::runCommand(m_tools.ping, DiagnosticCommands::pingArguments(host), pingTimeout);
    if (!command.output)
        co_return PingOutcome{std::nullopt, command.error.value_or(QStringLiteral("Ping failed"))};
    if (const std::optional<double> average = DiagnosticCommands::parsePingAverage(*command.output))
        co_return PingOutcome{int(*average), std::nullopt};
    co_return PingOutcome{std::nullopt, QStringLiteral("Could not parse ping output")};
}

QCoro::Task<NetworkDiagnosticsService::TracerouteOutcome> NetworkDiagnosticsService::executeTraceroute(QString host) const
{
    DiagnosticCommands::CommandResult command{std::nullopt, std::nullopt, false};
    if (m_tools.traceroute.isEmpty())
        command.error = QStringLiteral("traceroute is not installed");
    else if (!DiagnosticCommands::isSafeHostArgument(host))
        command.error = QStringLiteral("invalid host '%1'").arg(host);
    else
        command = co_await DiagnosticCommands::runCommand(m_tools.traceroute, DiagnosticCommands::tracerouteArguments(host),
                                                          tracerouteTimeout);
    if (command.output)
        co_return TracerouteOutcome{DiagnosticCommands::parseTracerouteOutput(*command.output), std::nullopt};
    m_logger.error(QStringLiteral("Traceroute to ") + host + QStringLiteral(" failed: ")
                   + command.error.value_or(QStringLiteral("unknown")));
    // A tool that could not be run at all is worth a line of the report; a slow or silent run
    // shows as missing hops.
    co_return TracerouteOutcome{{}, command.started ? std::nullopt : command.error};
}
