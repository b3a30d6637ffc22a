#include "usage/UsageStatsRefreshCoordinator.h"

#include "core/NotificationCenter.h"

#include <QTimer>

UsageStatsRefreshCoordinator &UsageStatsRefreshCoordinator::shared()
{
    static UsageStatsRefreshCoordinator coordinator;
    return coordinator;
}

UsageStatsRefreshCoordinator::Scheduler UsageStatsRefreshCoordinator::eventLoopScheduler()
{
    return [](std::chrono::milliseconds delay, std::function<void()> work) -> std::shared_ptr<void> {
        // Deleted later: releasing the handle from inside `work` must not delete the running timer.
        std::shared_ptr<QTimer> timer(new QTimer, [](QTimer *released) { released->deleteLater(); });
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(work));
        timer->start(delay);
        return timer;
    };
}

UsageStatsRefreshCoordinator::UsageStatsRefreshCoordinator(Scheduler scheduler, std::chrono::milliseconds debounceInterval)
    : m_scheduler(std::move(scheduler))
    , m_debounceInterval(debounceInterval)
{
}

void UsageStatsRefreshCoordinator::scheduleRefresh()
{
    // Releasing the waiting item cancels it; the work runs only while its handle is held here,
    // so `this` is alive whenever it runs. The work lets go of its handle before it posts, so
    // that an observer which schedules again at once keeps its new item.
    m_pendingWorkItem.reset();
    m_pendingWorkItem = m_scheduler(m_debounceInterval, [this] {
        m_pendingWorkItem.reset();
        NotificationCenter::defaultCenter().post(notificationName);
    });
}
