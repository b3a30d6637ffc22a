#pragma once

#include "platform/NetworkPathMonitor.h"

// A path monitor whose path a test sets. Like a real monitor it announces its path from the
// event loop once started (unless told to stay silent), and setPath() announces each new path
// while started.
class FakeNetworkPathMonitor final : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit FakeNetworkPathMonitor(NetworkPath path = {}, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    NetworkPath currentPath() const override { return m_path; }

    void setPath(const NetworkPath &path);
    void setAnnouncesOnStart(bool announces) { m_announcesOnStart = announces; }
    bool isStarted() const { return m_started; }
    bool isCancelled() const { return m_cancelled; }

private:
    NetworkPath m_path;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_announcesOnStart = true;
};
