#pragma once

#include "input/hotkeys/HotkeyScheduler.h"

#include <QObject>

// The scheduler of a running program: the system clock and single-shot timers of the main
// thread. Pending work dies with the scheduler.
class QtHotkeyScheduler final : public HotkeyScheduler
{
public:
    double now() const override;
    std::unique_ptr<ScheduledWork> schedule(double delaySeconds, Work work) override;
    void post(Work work) override;

private:
    // The receiver of the timers and posted calls, so that they are dropped with the scheduler.
    QObject m_context;
};
