#pragma once

#include "dashboard/DelayedCalls.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

// Delays that pass only when the test moves the time on.
class ManualDelayedCalls final : public DelayedCalls
{
public:
    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> call) override
    {
        m_calls.push_back({m_now + delay, QPointer<QObject>(context), std::move(call)});
    }

    // Runs every call that falls due on the way, in the order they fall due.
    void advance(std::chrono::milliseconds duration)
    {
        const std::chrono::milliseconds end = m_now + duration;
        for (;;) {
            auto next = m_calls.end();
            for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
                if (it->due <= end && (next == m_calls.end() || it->due < next->due))
                    next = it;
            }
            if (next == m_calls.end())
                break;
            Call call = std::move(*next);
            m_calls.erase(next);
            m_now = call.due;
            if (call.context)
                call.call();
        }
        m_now = end;
    }

private:
    struct Call
    {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> call;
    };

    std::chrono::milliseconds m_now{0};
    std::vector<Call> m_calls;
};
