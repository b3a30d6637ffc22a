#pragma once

#include "input/hotkeys/HotkeyScheduler.h"

#include <QtGlobal>

#include <vector>

// A clock that moves only when the test says so, and the work waiting on it.
class ManualHotkeyScheduler final : public HotkeyScheduler
{
public:
    double now() const override { return m_now; }
    std::unique_ptr<ScheduledWork> schedule(double delaySeconds, Work work) override;
    void post(Work work) override { enqueue(m_now, std::move(work)); }

    // Moves the clock `seconds` on, running the work that falls due on the way in the order of
    // its due times (and of its arrival, for equal ones), the clock standing at each one's time.
    void advance(double seconds);
    // Runs what was posted and what is due now.
    void runDue() { advance(0); }
    // Runs the event loop, and what falls due now on this clock, until `condition` holds; false
    // when it has not after a generous real-time limit.
    [[nodiscard]] bool runUntil(const std::function<bool()> &condition);

private:
    struct Item
    {
        double due = 0;
        quint64 serial = 0;
        Work work;
    };

    void enqueue(double due, Work work);

    // An arbitrary start, far from zero so that "distant past" differs from any time seen.
    double m_now = 1000;
    quint64 m_nextSerial = 0;
    std::vector<Item> m_items;
};
