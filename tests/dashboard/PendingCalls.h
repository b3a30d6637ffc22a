#pragma once

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A fake service operation whose calls stay pending until the test answers them: each call is
// recorded with its arguments and returns a task that ends when answer() gives its result.
template<typename Result, typename Arguments>
class PendingCalls
{
    struct Slot
    {
        Arguments arguments;
        std::optional<Result> result;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter
    {
        Slot *slot;
        bool await_ready() const noexcept { return slot->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { slot->waiter = handle; }
        Result await_resume() const { return *slot->result; }
    };

public:
    QCoro::Task<Result> call(Arguments arguments)
    {
        auto slot = std::make_shared<Slot>();
        slot->arguments = std::move(arguments);
        m_slots.push_back(slot);
        return wait(slot);
    }

    int count() const { return int(m_slots.size()); }
    const Arguments &arguments(int index) const { return m_slots.at(index)->arguments; }
    // Ends the call: its caller resumes at once, on this stack.
    void answer(int index, Result result)
    {
        Slot &slot = *m_slots.at(index);
        slot.result = std::move(result);
        if (slot.waiter)
            std::exchange(slot.waiter, {}).resume();
    }

    // Ends every call still pending, so that no waiting coroutine outlives the test.
    void answerRemaining(const Result &result)
    {
        for (int i = 0; i < count(); ++i) {
            if (!m_slots.at(i)->result)
                answer(i, result);
        }
    }

private:
    static QCoro::Task<Result> wait(std::shared_ptr<Slot> slot)
    {
        Awaiter awaiter{slot.get()};
        co_return co_await awaiter;
    }

    std::vector<std::shared_ptr<Slot>> m_slots;
};
