#pragma once

#include <functional>
#include <memory>

// A delayed piece of work that has not run yet; destroying the handle cancels it. Safe to destroy
// from inside the work itself.
class ScheduledWork
{
public:
    ScheduledWork() = default;
    ~ScheduledWork() { *m_pending = false; }
    ScheduledWork(const ScheduledWork &) = delete;
    ScheduledWork &operator=(const ScheduledWork &) = delete;

    // `work` wrapped so that it does nothing once this handle is gone.
    std::function<void()> guard(std::function<void()> work) const
    {
        return [pending = m_pending, work = std::move(work)] {
            if (*pending)
                work();
        };
    }

private:
    std::shared_ptr<bool> m_pending = std::make_shared<bool>(true);
};

// The clock and the deferred work of the hotkey layer, so that tests can drive time by hand.
// Everything runs on the main thread; only post() may be called from another thread.
class HotkeyScheduler
{
public:
    using Work = std::function<void()>;

    virtual ~HotkeyScheduler() = default;

    // Wall-clock seconds; suppression windows, cool-downs and the tap bookkeeping compare these.
    virtual double now() const = 0;
    // Runs `work` after `delaySeconds` unless the returned handle is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<ScheduledWork> schedule(double delaySeconds, Work work) = 0;
    // Runs `work` on the main thread after the caller has returned to the event loop.
    virtual void post(Work work) = 0;
};
