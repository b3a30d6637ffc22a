#include "services/ConnectivityMonitor.h"

#include "core/NotificationCenter.h"
#include "platform/NetworkPathMonitor.h"

#include <QMetaObject>
#include <QTimer>

ConnectivityMonitor::ConnectivityMonitor(std::unique_ptr<NetworkPathMonitor> monitor)
    : m_monitor(std::move(monitor))
{
    NetworkPathMonitor *pathMonitor = m_monitor.get();
    QObject::connect(pathMonitor, &NetworkPathMonitor::pathUpdated, pathMonitor,
                     [this](const NetworkPath &path) { handlePathStatus(path.status); });
    pathMonitor->start();
    // Ask once more from the event loop, so that a monitor that announces nothing until the
    // network changes still gives a first status; whichever arrives first counts as the first.
    QTimer::singleShot(0, pathMonitor, [this, pathMonitor] { handlePathStatus(pathMonitor->currentPath().status); });
}

ConnectivityMonitor::~ConnectivityMonitor()
{
    m_monitor->cancel();
}

bool ConnectivityMonitor::isOnline() const
{
    std::lock_guard lock(m_lock);
    return m_latestStatus == NetworkPath::Status::satisfied;
}

QString ConnectivityMonitor::statusDescription() const
{
    std::lock_guard lock(m_lock);
    return description(m_latestStatus);
}

QString ConnectivityMonitor::description(NetworkPath::Status status)
{
    switch (status) {
    case NetworkPath::Status::satisfied:
        return QStringLiteral("online");
    case NetworkPath::Status::unsatisfied:
        return QStringLiteral("offline");
    case NetworkPath::Status::requiresConnection:
        return QStringLiteral("requires-connection");
    }
    return QStringLiteral("unknown");
}

void ConnectivityMonitor::handlePathStatus(NetworkPath::Status status)
{
    NetworkPath::Status previous;
    bool hadInitialPath;
    {
        std::lock_guard lock(m_lock);
        previous = m_latestStatus;
        hadInitialPath = m_hasReceivedInitialPath;
        m_latestStatus = status;
        m_hasReceivedInitialPath = true;
    }
    // The first status is where we start, not a return of the network.
    if (!hadInitialPath || previous == NetworkPath::Status::satisfied || status != NetworkPath::Status::satisfied)
        return;
    // Posted from the event loop, after the lock is gone: observers may ask the monitor again.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QMetaObject::invokeMethod(
        &center, [&center] { center.post(NotificationName::flowConnectivityRestored); }, Qt::QueuedConnection);
}
