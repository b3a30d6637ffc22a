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

struct NetworkDiagnosticsService::Context
{
    RodaLogger logger;
    std::function<QUrl()> baseURLProvider;
    std::function<QString()> channelProvider;
    const NetworkSelector &networkSelector;
    const ConnectivityMonitor &connectivityMonitor;
    PathMonitorFactory pathMonitorFactory;
    Tools tools;
    Clock clock;
    Bounds bounds;
};

namespace {

using Service = NetworkDiagnosticsService;
using SharedContext = std::shared_ptr<const Service::Context>;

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

// The steps of a collection. Each holds the context it reads and ends with CancelledError as
// soon as it resumes after its token was cancelled, so nothing runs on for an owner that is gone.
namespace steps {

QCoro::Task<QString> detectInterfaceType(SharedContext context, async::CancellationToken token)
{
    const DeletedLater<NetworkPathMonitor> monitor(context->pathMonitorFactory().release());
    const std::optional<NetworkPath> path = co_await async::withTimeout(context->bounds.interfaceWait, token, firstPath,
                                                                        monitor.get());
    monitor->cancel();
    token.throwIfCancelled();
    co_return path ? Service::interfaceType(*path) : QStringLiteral("unknown");
}

QCoro::Task<Service::ProbeOutcome> probeASRServer(SharedContext context, async::CancellationToken token)
{
    const std::optional<QUrl> url = RouteProbe::versionURL(context->baseURLProvider(), context->channelProvider());
    if (!url)
        co_return Service::ProbeOutcome{};
    QNetworkRequest request(*url);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(context->bounds.probe.count()));

    const auto manager = deletedLater(
        NetworkSessionFactory::createPinnedNetworkAccessManager(context->networkSelector.currentMode()));
    const std::chrono::milliseconds start = context->clock();
    QNetworkReply *reply = manager->get(request); // deleted with the manager
    QString failure;
    try {
        co_await async::withTimeout(context->bounds.probe, token, async::waitForReply, reply);
    } catch (const async::TimeoutError &error) {
        token.throwIfCancelled(); // the owner's time-out, not the probe's
        failure = error.localizedDescription();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failure.isEmpty() && status.isValid()) {
        const int code = status.toInt();
        co_return Service::ProbeOutcome{code >= 200 && code <= 299, int((context->clock() - start).count())};
    }
    context->logger.error(QStringLiteral("ASR probe failed: ") + (failure.isEmpty() ? reply->errorString() : failure));
    co_return Service::ProbeOutcome{};
}

QCoro::Task<Service::Resolution> resolveDNS(SharedContext context, QString host, async::CancellationToken token)
{
    const std::chrono::milliseconds start = context->clock();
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
    const std::optional<Lookup> lookup = co_await async::withTimeout(context->bounds.resolution, token, finishedLookup,
                                                                     watcher.get());
    token.throwIfCancelled();
    Service::Resolution resolution;
    resolution.elapsedMs = int((context->clock() - start).count());
    if (!lookup) {
        resolution.error = QStringLiteral("timeout");
    } else {
        resolution.error = lookup->error;
        if (!lookup->addresses.isEmpty())
            resolution.addresses = lookup->addresses;
    }
    co_return resolution;
}

QCoro::Task<Service::PingOutcome> measurePing(SharedContext context, QString host, async::CancellationToken token)
{
    if (context->tools.ping.isEmpty())
        co_return Service::PingOutcome{std::nullopt, QStringLiteral("ping is not installed")};
    if (!DiagnosticCommands::isSafeHostArgument(host))
        co_return Service::PingOutcome{std::nullopt, QStringLiteral("invalid host '%1'").arg(host)};
    const DiagnosticCommands::CommandResult command = co_await DiagnosticCommands::runCommand(
        context->tools.ping, DiagnosticCommands::pingArguments(host), context->bounds.ping, token);
    if (!command.output)
        co_return Service::PingOutcome{std::nullopt, command.error.value_or(QStringLiteral("Ping failed"))};
    if (const std::optional<double> average = DiagnosticCommands::parsePingAverage(*command.output))
        co_return Service::PingOutcome{int(*average), std::nullopt};
    co_return Service::PingOutcome{std::nullopt, QStringLiteral("Could not parse ping output")};
}

QCoro::Task<QList<TracerouteHop>> executeTraceroute(SharedContext context, QString host, async::CancellationToken token)
{
    DiagnosticCommands::CommandResult command;
    if (context->tools.traceroute.isEmpty())
        command.error = QStringLiteral("traceroute is not installed");
    else if (!DiagnosticCommands::isSafeHostArgument(host))
        command.error = QStringLiteral("invalid host '%1'").arg(host);
    else
        command = co_await DiagnosticCommands::runCommand(
            context->tools.traceroute, DiagnosticCommands::tracerouteArguments(host), context->bounds.traceroute, token);
    if (command.output)
        co_return DiagnosticCommands::parseTracerouteOutput(*command.output);
    context->logger.error(QStringLiteral("Traceroute to ") + host + QStringLiteral(" failed: ")
                          + command.error.value_or(QStringLiteral("unknown")));
    co_return QList<TracerouteHop>{};
}

QCoro::Task<QMap<QString, QString>> collectDiagnostics(SharedContext context, async::CancellationToken token)
{
    context->logger.info(QStringLiteral("Starting network diagnostics collection"));
    NetworkDiagnosticsResult result;
    result.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    result.networkMode = rawValue(context->networkSelector.currentMode());
    result.networkStatus = context->connectivityMonitor.statusDescription();
    result.interfaceType = co_await detectInterfaceType(context, token);
    QString host = context->baseURLProvider().host();
    if (host.isEmpty())
        host = QStringLiteral("unknown");

    const Service::ProbeOutcome probe = co_await probeASRServer(context, token);
    result.probeSuccess = probe.success;
    result.probeLatencyMs = probe.latencyMs;

    const Service::Resolution resolution = co_await resolveDNS(context, host, token);
    result.dnsResolvedIPs = resolution.addresses;
    result.dnsResolutionMs = resolution.elapsedMs;
    if (resolution.error)
        result.errorMessages.append(QStringLiteral("dns: ") + *resolution.error);

    const Service::PingOutcome ping = co_await measurePing(context, host, token);
    result.pingLatencyMs = ping.latencyMs;
    if (ping.error)
        result.errorMessages.append(QStringLiteral("ping: ") + *ping.error);

    result.tracerouteASR = co_await executeTraceroute(context, host, token);

    context->logger.info(QStringLiteral("Network diagnostics collection completed"));
    co_return result.rendered();
}

// A collection under a token of its own, cancelled with the caller's token or with the service.
QCoro::Task<QMap<QString, QString>> collectUntilEnded(SharedContext context, async::CancellationToken serviceLifetime,
                                                      async::CancellationToken token)
{
    async::CancellationSource run(token);
    const auto serviceEnded = serviceLifetime.onCancel([run]() mutable { run.cancel(); });
    co_return co_await collectDiagnostics(std::move(context), run.token());
}

} // namespace steps

} // namespace

NetworkDiagnosticsService::Tools NetworkDiagnosticsService::Tools::installed()
{
    return {programIn(QStringLiteral("ping")), programIn(QStringLiteral("traceroute"))};
}

NetworkDiagnosticsService::Bounds NetworkDiagnosticsService::Bounds::standard()
{
    return {};
}

NetworkDiagnosticsService::NetworkDiagnosticsService(RodaLogger logger, std::function<QUrl()> baseURLProvider,
                                                     std::function<QString()> channelProvider,
                                                     const NetworkSelector &networkSelector,
                                                     const ConnectivityMonitor &connectivityMonitor,
                                                     PathMonitorFactory pathMonitorFactory, Tools tools, Clock clock,
                                                     Bounds bounds)
    : m_context(std::make_shared<const Context>(Context{std::move(logger), std::move(baseURLProvider), std::move(channelProvider),
                                                        networkSelector, connectivityMonitor, std::move(pathMonitorFactory),
                                                        std::move(tools), std::move(clock), bounds}))
{
}

std::chrono::milliseconds NetworkDiagnosticsService::steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

NetworkDiagnosticsService::~NetworkDiagnosticsService()
{
    m_lifetime.cancel();
}

QCoro::Task<QMap<QString, QString>> NetworkDiagnosticsService::collectDiagnostics(async::CancellationToken token) const
{
    return steps::collectUntilEnded(m_context, m_lifetime.token(), std::move(token));
}

QCoro::Task<QString> NetworkDiagnosticsService::detectInterfaceType() const
{
    return steps::detectInterfaceType(m_context, m_lifetime.token());
}

QCoro::Task<NetworkDiagnosticsService::ProbeOutcome> NetworkDiagnosticsService::probeASRServer() const
{
    return steps::probeASRServer(m_context, m_lifetime.token());
}

QCoro::Task<NetworkDiagnosticsService::Resolution> NetworkDiagnosticsService::resolveDNS(QString host) const
{
    return steps::resolveDNS(m_context, std::move(host), m_lifetime.token());
}

QCoro::Task<NetworkDiagnosticsService::PingOutcome> NetworkDiagnosticsService::measurePing(QString host) const
{
    return steps::measurePing(m_context, std::move(host), m_lifetime.token());
}

QCoro::Task<QList<TracerouteHop>> NetworkDiagnosticsService::executeTraceroute(QString host) const
{
    return steps::executeTraceroute(m_context, std::move(host), m_lifetime.token());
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
