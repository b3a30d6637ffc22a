#pragma once

#include "ui/widgets/TimerSource.h"

#include <list>

// Timers that fire only when the owner moves the time on with advance(): for tests and for the
// view gallery, which show a countdown at a chosen second without waiting for it.
class ManualTimerSource final : public TimerSource
{
public:
    ManualTimerSource() = default;
    ~ManualTimerSource() override;
    ManualTimerSource(const ManualTimerSource &) = delete;
    ManualTimerSource &operator=(const ManualTimerSource &) = delete;

    std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval, std::function<void()> tick) override;
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) override;

    // Moves the time on by `duration`, firing every timer that falls due on the way, in the
    // order they fall due; a callback may start or cancel timers.
    void advance(std::chrono::milliseconds duration);
    // How many timers are scheduled.
    int pendingCount() const;
    std::chrono::milliseconds now() const { return m_now; }

private:
    struct Entry
    {
        std::chrono::milliseconds due;
        std::chrono::milliseconds interval; // zero for a single shot
        std::function<void()> callback;
        bool cancelled = false;
    };
    class Handle;

    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                    std::function<void()> callback);
    // The entry that falls due first, no later than `limit`, or none.
    std::shared_ptr<Entry> nextDue(std::chrono::milliseconds limit) const;

    std::chrono::milliseconds m_now{0};
    // Shared with the handles, which may outlive the source.
    std::list<std::shared_ptr<Entry>> m_entries;
};
