#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Where views get their timers: the event loop's in the program, a hand-driven one in tests and
// in the view gallery, so that a countdown or a delayed action runs without waiting for real time.
class TimerSource
{
public:
    // A scheduled callback; destroying the handle cancels it.
    class Timer
    {
    public:
        virtual ~Timer() = default;
    };

    virtual ~TimerSource() = default;

    // Runs `tick` every `interval` until the handle is destroyed.
    [[nodiscard]] virtual std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    // Runs `fire` once after `delay`, unless the handle is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

// Timers of the Qt event loop of the calling thread.
class EventLoopTimerSource final : public TimerSource
{
public:
    std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval, std::function<void()> tick) override;
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) override;
};
