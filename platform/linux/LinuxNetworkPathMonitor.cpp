#include "platform/linux/LinuxNetworkPathMonitor.h"

#include "platform/linux/InterfacePathDerivation.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {

// Loads the connectivity service's backend once per process; absent where none loads.
QNetworkInformation *connectivityService()
{
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return loaded ? QNetworkInformation::instance() : nullptr;
}

} // namespace

LinuxNetworkPathMonitor::LinuxNetworkPathMonitor(std::chrono::milliseconds pollInterval, QObject *parent)
    : NetworkPathMonitor(parent)
{
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &LinuxNetworkPathMonitor::refresh);
}

void LinuxNetworkPathMonitor::start()
{
    if (m_started || m_cancelled)
        return;
    m_started = true;
    if (QNetworkInformation *service = connectivityService())
        connect(service, &QNetworkInformation::reachabilityChanged, this, &LinuxNetworkPathMonitor::refresh);
    m_poll.start();
    // The first path is announced from the event loop, as every later one is.
    QTimer::singleShot(0, this, &LinuxNetworkPathMonitor::refresh);
}

void LinuxNetworkPathMonitor::cancel()
{
    m_cancelled = true;
    m_started = false;
    m_poll.stop();
    if (QNetworkInformation *service = connectivityService())
        disconnect(service, nullptr, this, nullptr);
}

NetworkPath LinuxNetworkPathMonitor::currentPath() const
{
    QList<InterfacePathDerivation::InterfaceState> interfaces;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        interfaces.append(InterfacePathDerivation::stateOf(interface));
    std::optional<QNetworkInformation::Reachability> reachability;
    if (QNetworkInformation *service = connectivityService())
        reachability = service->reachability();
    return InterfacePathDerivation::derivePath(interfaces, reachability);
}

void LinuxNetworkPathMonitor::refresh()
{
    if (!m_started)
        return;
    NetworkPath path = currentPath();
    if (m_announced == path)
        return;
    m_announced = path;
    Q_EMIT pathUpdated(path);
}

#include "moc_LinuxNetworkPathMonitor.cpp"
