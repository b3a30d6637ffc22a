#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Turns bursts of usage changes into one notification, notificationName on the default
// notification centre, posted once no further change has come for the debounce interval (one
// second in the program). The dictation coordinator calls scheduleRefresh() after each dictation
// it has stored; the usage dashboard observes the notification. Main thread only.
class UsageStatsRefreshCoordinator
{
public:
    static inline const QString notificationName = QStringLiteral("RodaUsageShouldRefresh");

    // Runs `work` once after `delay`, unless the returned handle is released first.
    using Scheduler = std::function<std::shared_ptr<void>(std::chrono::milliseconds delay, std::function<void()> work)>;

    // The program's coordinator: the event loop's timers, one second.
    static UsageStatsRefreshCoordinator &shared();
    // Timers of the calling thread's event loop.
    static Scheduler eventLoopScheduler();

    explicit UsageStatsRefreshCoordinator(Scheduler scheduler = eventLoopScheduler(),
                                          std::chrono::milliseconds debounceInterval = std::chrono::seconds(1));
    UsageStatsRefreshCoordinator(const UsageStatsRefreshCoordinator &) = delete;
    UsageStatsRefreshCoordinator &operator=(const UsageStatsRefreshCoordinator &) = delete;

    // Posts the notification after the debounce interval, dropping the one still waiting.
    void scheduleRefresh();
    bool isPending() const { return m_pendingWorkItem != nullptr; }

private:
    Scheduler m_scheduler;
    std::chrono::milliseconds m_debounceInterval;
    // Destroying it (with the coordinator, or by a later call) cancels the waiting notification.
    std::shared_ptr<void> m_pendingWorkItem;
};
