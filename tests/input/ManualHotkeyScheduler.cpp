#include "tests/input/ManualHotkeyScheduler.h"
#include "tests/support/WaitLimit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>

std::unique_ptr<ScheduledWork> ManualHotkeyScheduler::schedule(double delaySeconds, Work work)
{
    auto handle = std::make_unique<ScheduledWork>();
    enqueue(m_now + std::max(0.0, delaySeconds), handle->guard(std::move(work)));
    return handle;
}

void ManualHotkeyScheduler::advance(double seconds)
{
    const double target = m_now + seconds;
    const auto earlier = [](const Item &a, const Item &b) { return a.due < b.due || (a.due == b.due && a.serial < b.serial); };
    for (;;) {
        const auto next = std::min_element(m_items.begin(), m_items.end(), earlier);
        if (next == m_items.end() || next->due > target)
            break;
        const Item item = std::move(*next);
        m_items.erase(next);
        m_now = std::max(m_now, item.due);
        item.work();
    }
    m_now = target;
}

void ManualHotkeyScheduler::enqueue(double due, Work work)
{
    m_items.push_back({due, m_nextSerial++, std::move(work)});
}

bool ManualHotkeyScheduler::runUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer limit(testsupport::waitLimit);
    while (!limit.hasExpired()) {
        runDue();
        if (condition())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    runDue();
    return condition();
}
