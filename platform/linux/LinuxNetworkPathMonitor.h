#pragma once

#include "platform/NetworkPathMonitor.h"

#include <QTimer>

#include <chrono>
#include <optional>

// The path from the kernel's network interfaces, looked at again every poll interval and
// whenever the system's connectivity service (NetworkManager, through QNetworkInformation)
// announces a change. Machines without such a service (containers, minimal installs, CI) are
// served by the interfaces alone.
class LinuxNetworkPathMonitor final : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit LinuxNetworkPathMonitor(std::chrono::milliseconds pollInterval = std::chrono::seconds(2), QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    NetworkPath currentPath() const override;

private:
    void refresh();

    QTimer m_poll;
    bool m_started = false;
    bool m_cancelled = false;
    std::optional<NetworkPath> m_announced;
};
