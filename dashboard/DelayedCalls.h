#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Where the dashboard's models get their delays (toast lifetimes, time-outs): the event loop in
// the program, a hand-driven clock in tests and in the view gallery. A call is dropped when its
// context object is destroyed first. Main thread only.
class DelayedCalls
{
public:
    virtual ~DelayedCalls() = default;
    virtual void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> call) = 0;
};

// Delays of the Qt event loop.
class EventLoopDelayedCalls final : public DelayedCalls
{
public:
    // One instance for the whole program.
    static EventLoopDelayedCalls &shared();
    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> call) override;
};
