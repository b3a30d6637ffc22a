#pragma once

#include "platform/NetworkPath.h"

#include <QString>

#include <memory>
#include <mutex>

class NetworkPathMonitor;

// The application's one view of whether the machine has a usable network path. Any thread may
// ask; the answer is the last path status the platform monitor announced. When the network
// comes back after having been away, "RodaConnectivityRestored" is posted on the main thread,
// without user info, so that work parked while offline (queued feedback, a refresh that gave up)
// can start again.
class ConnectivityMonitor final
{
public:
    // Takes the platform monitor and starts it.
    explicit ConnectivityMonitor(std::unique_ptr<NetworkPathMonitor> monitor);
    ~ConnectivityMonitor();
    ConnectivityMonitor(const ConnectivityMonitor &) = delete;
    ConnectivityMonitor &operator=(const ConnectivityMonitor &) = delete;

    // False until the first path has arrived.
    bool isOnline() const;
    // "online", "offline", "requires-connection" (nothing known yet) or "unknown".
    QString statusDescription() const;

    static QString description(NetworkPath::Status status);

private:
    void handlePathStatus(NetworkPath::Status status);

    std::unique_ptr<NetworkPathMonitor> m_monitor;
    mutable std::mutex m_lock; // guards the two fields below
    NetworkPath::Status m_latestStatus = NetworkPath::Status::requiresConnection;
    bool m_hasReceivedInitialPath = false;
};
