#include "platform/testing/FakeNetworkPathMonitor.h"

#include <QTimer>

FakeNetworkPathMonitor::FakeNetworkPathMonitor(NetworkPath path, QObject *parent)
    : NetworkPathMonitor(parent)
    , m_path(std::move(path))
{
}

void FakeNetworkPathMonitor::start()
{
    m_started = !m_cancelled;
    if (m_started && m_announcesOnStart) {
        QTimer::singleShot(0, this, [this] {
            if (m_started)
                Q_EMIT pathUpdated(m_path);
        });
    }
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

#include "moc_FakeNetworkPathMonitor.cpp"
