#include "platform/testing/FakeNetworkPathMonitor.h"

FakeNetworkPathMonitor::FakeNetworkPathMonitor(NetworkPath path, QObject *parent)
    : NetworkPathMonitor(parent)
    , m_path(std::move(path))
{
}

void FakeNetworkPathMonitor::start()
{
    m_started = !m_cancelled;
}

void FakeNetworkPathMonitor::cancel()
{
    m_started = false;
    m_cancelled = true;
}

void FakeNetworkPathMonitor::setPath(const NetworkPath &path)
{
    m_path = path;
    if (m_started)
        Q_EMIT pathUpdated(m_path);
}
