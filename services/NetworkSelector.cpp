#include "services/NetworkSelector.h"

#include "async/Error.h"
#include "services/RouteProbe.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <mutex>

struct NetworkSelector::State
{
    explicit State(Clock clock)
        : clock(std::move(clock))
    {
    }

    const Clock clock;
    QPointer<QObject> context; // the selector's, on the main thread; gone with the selector
    mutable std::mutex mutex;  // guards everything below
    std::optional<Configuration> configuration;
    NetworkMode currentMode = NetworkMode::proxy;
    std::optional<QDateTime> lastSelectionAt;
    bool isSelecting = false;

    std::optional<Configuration> configurationCopy() const
    {
        std::lock_guard lock(mutex);
        return configuration;
    }
};

namespace {

using State = NetworkSelector::State;
using Configuration = NetworkSelector::Configuration;

QString seconds(double value)
{
    return QString::asprintf("%.3f", value);
}

void record(const Configuration &configuration, const QString &name, const std::optional<QString> &message,
            const QMap<QString, QString> &extra)
{
    if (configuration.onTelemetry)
        configuration.onTelemetry(QStringLiteral("network"), name, message, extra);
}

bool admit(State &state, NetworkSelector::Trigger trigger, bool force, const QDateTime &now)
{
    std::lock_guard lock(state.mutex);
    if (state.isSelecting)
        return false;
    if (trigger == NetworkSelector::Trigger::appFocus && !force && state.lastSelectionAt
        && state.lastSelectionAt->secsTo(now) < NetworkSelector::cooldown.count())
        return false;
    state.isSelecting = true;
    return true;
}

void finish(State &state)
{
    const QDateTime end = state.clock();
    std::lock_guard lock(state.mutex);
    state.isSelecting = false;
    state.lastSelectionAt = end;
}

void apply(State &state, const Configuration &configuration, NetworkMode mode, const QString &reason)
{
    bool changed = false;
    {
        std::lock_guard lock(state.mutex);
        changed = state.currentMode != mode;
        state.currentMode = mode;
    }
    const QString modeText = rawValue(mode);
    configuration.logger.info(
        (changed ? QStringLiteral("Network selector mode updated=") : QStringLiteral("Network selector mode stays=")) + modeText
        + QStringLiteral(" reason=") + reason);
    record(configuration, changed ? QStringLiteral("selector.mode.updated") : QStringLiteral("selector.mode.stays"), std::nullopt,
           {{QStringLiteral("mode"), modeText}, {QStringLiteral("reason"), reason}});
}

// The first result with the smallest latency among those that succeeded, so a tie goes to the
// earlier one (proxy).
template<typename Succeeded, typename Latency>
std::optional<ProbeResult> fastest(const QList<ProbeResult> &results, Succeeded succeeded, Latency latency)
{
    std::optional<ProbeResult> best;
    for (const ProbeResult &result : results) {
        if (succeeded(result) && (!best || latency(result) < latency(*best)))
            best = result;
    }
    return best;
}

void choose(State &state, const Configuration &configuration, const QList<ProbeResult> &results)
{
    const auto viaWebSocket = fastest(
        results, [](const ProbeResult &r) { return r.wssSuccess.value_or(false); },
        [](const ProbeResult &r) { return r.wssLatency.value_or(std::numeric_limits<double>::infinity()); });
    if (viaWebSocket) {
        const QString mode = rawValue(viaWebSocket->mode);
        apply(state, configuration, viaWebSocket->mode, QStringLiteral("selection"));
        configuration.logger.info(QStringLiteral("Network selector chose mode=") + mode + QStringLiteral(" wss_latency=")
                                  + seconds(*viaWebSocket->wssLatency));
        record(configuration, QStringLiteral("selector.chosen"), QStringLiteral("wss_success"),
               {{QStringLiteral("mode"), mode},
                {QStringLiteral("httpLatency"), seconds(viaWebSocket->httpLatency)},
                {QStringLiteral("wssLatency"), seconds(*viaWebSocket->wssLatency)}});
        return;
    }
    const auto viaHttp = fastest(
        results, [](const ProbeResult &r) { return r.httpSuccess; }, [](const ProbeResult &r) { return r.httpLatency; });
    if (viaHttp) {
        const QString mode = rawValue(viaHttp->mode);
        apply(state, configuration, viaHttp->mode, QStringLiteral("selection"));
        configuration.logger.info(QStringLiteral("Network selector chose mode=") + mode + QStringLiteral(" latency=")
                                  + seconds(viaHttp->httpLatency));
        record(configuration, QStringLiteral("selector.chosen"), std::nullopt,
               {{QStringLiteral("mode"), mode}, {QStringLiteral("latency"), seconds(viaHttp->httpLatency)}});
        return;
    }
    apply(state, configuration, NetworkMode::proxy, QStringLiteral("fallback"));
    configuration.logger.error(QStringLiteral("Network selector fallback to proxy; probes failed"));
    record(configuration, QStringLiteral("selector.fallback"), QStringLiteral("probes_failed"),
           {{QStringLiteral("mode"), QStringLiteral("proxy")}});
    if (configuration.notifyFallback && state.context)
        QMetaObject::invokeMethod(state.context, configuration.notifyFallback, Qt::QueuedConnection);
}

QCoro::Task<QList<ProbeResult>> probeBothRoutes(Configuration configuration, async::CancellationToken token)
{
    auto proxy = RouteProbe::probe(NetworkMode::proxy, configuration, configuration.probeTimeout, token);
    auto direct = RouteProbe::probe(NetworkMode::direct, configuration, configuration.probeTimeout, token);
    QList<ProbeResult> results;
    results.append(co_await std::move(proxy));
    results.append(co_await std::move(direct));
    co_return results;
}

// Takes the state, not the selector: a selection that outlives its selector (cancelled when the
// selector went away) still ends cleanly.
QCoro::Task<void> runSelection(std::shared_ptr<State> state, NetworkSelector::Trigger trigger, std::optional<QString> reason,
                               bool force, async::CancellationToken token)
{
    const std::optional<Configuration> configuration = state->configurationCopy();
    if (!configuration || !admit(*state, trigger, force, state->clock()))
        co_return;
    const QString triggerText = NetworkSelector::rawValue(trigger);
    configuration->logger.info(QStringLiteral("Network selector start trigger=") + triggerText + QStringLiteral(" reason=")
                               + reason.value_or(QStringLiteral("-")));
    record(*configuration, QStringLiteral("selector.start"), std::nullopt,
           {{QStringLiteral("trigger"), triggerText}, {QStringLiteral("reason"), reason.value_or(QString())}});
    QList<ProbeResult> results;
    try {
        results = co_await probeBothRoutes(*configuration, token);
        token.throwIfCancelled();
    } catch (...) {
        finish(*state);
        throw;
    }
    choose(*state, *configuration, results);
    finish(*state);
}

} // namespace

NetworkSelector &NetworkSelector::shared()
{
    // Never destroyed: senders may still read the mode while the process shuts down.
    static NetworkSelector *selector = new NetworkSelector;
    return *selector;
}

NetworkSelector::NetworkSelector(Clock clock)
    : m_state(std::make_shared<State>(std::move(clock)))
{
    if (QCoreApplication *application = QCoreApplication::instance())
        m_context.moveToThread(application->thread());
    m_state->context = &m_context;
}

NetworkSelector::~NetworkSelector() = default;

void NetworkSelector::configure(Configuration configuration)
{
    std::lock_guard lock(m_state->mutex);
    m_state->configuration = std::move(configuration);
}

NetworkMode NetworkSelector::currentMode() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->currentMode;
}

std::optional<QDateTime> NetworkSelector::lastSelectionAt() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lastSelectionAt;
}

bool NetworkSelector::isSelecting() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->isSelecting;
}

void NetworkSelector::applyCurrentRoute(QNetworkAccessManager &manager) const
{
    applyNetworkMode(manager, currentMode());
}

QString NetworkSelector::rawValue(Trigger trigger)
{
    return trigger == Trigger::appFocus ? QStringLiteral("appFocus") : QStringLiteral("requestFailure");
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

bool NetworkSelector::isRouteFailure(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

void NetworkSelector::reportNetworkFailure(QNetworkReply::NetworkError error, const QString &description, const QString &source)
{
    if (isRouteFailure(error))
        handleRouteFailure(description, source);
}

void NetworkSelector::reportNetworkFailure(QAbstractSocket::SocketError error, const QString &description, const QString &source)
{
    if (isRouteFailure(error))
        handleRouteFailure(description, source);
}

void NetworkSelector::handleRouteFailure(const QString &description, const QString &source)
{
    const QString from = source.isEmpty() ? QStringLiteral("unknown") : source;
    const std::optional<Configuration> configuration = m_state->configurationCopy();
    if (!configuration)
        return;
    configuration->logger.error(QStringLiteral("Network failure detected source=") + from + QStringLiteral(" error=")
                                + description);
    // Callbacks run outside the lock: they may read the selector again.
    record(*configuration, QStringLiteral("selector.failure"), description, {{QStringLiteral("source"), from}});
    if (configuration->onNetworkFailure)
        configuration->onNetworkFailure(from);
    QMetaObject::invokeMethod(
        &m_context, [this] { startFailureSelection(); }, Qt::QueuedConnection);
}

void NetworkSelector::startFailureSelection()
{
    // A selection that is still running would refuse this one anyway; replacing its handle
    // would cancel it.
    if (m_failureSelection.isActive())
        return;
    m_failureSelection = async::TaskHandle<>([state = m_state](async::CancellationToken token) {
        return runSelection(state, Trigger::requestFailure, QStringLiteral("network_failure"), false, token);
    });
}

QCoro::Task<void> NetworkSelector::runSelectionIfNeeded(Trigger trigger, std::optional<QString> reason, bool force,
                                                        async::CancellationToken token)
{
    return runSelection(m_state, trigger, std::move(reason), force, std::move(token));
}
