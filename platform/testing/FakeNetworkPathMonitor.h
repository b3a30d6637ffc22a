#pragma once

#include "platform/NetworkPathMonitor.h"

// A path monitor whose path a test sets. setPath() announces the new path while started.
class FakeNetworkPathMonitor final : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit FakeNetworkPathMonitor(NetworkPath path = {}, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    NetworkPath currentPath() const override { return m_path; }

    void setPath(const NetworkPath &path);
    bool isStarted() const { return m_started; }
    bool isCancelled() const { return m_cancelled; }

private:
    NetworkPath m_path;
    bool m_started = false;
    bool m_cancelled = false;
};
