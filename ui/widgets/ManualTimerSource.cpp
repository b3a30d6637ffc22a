#include "ui/widgets/ManualTimerSource.h"

#include <algorithm>

class ManualTimerSource::Handle final : public TimerSource::Timer
{
public:
    explicit Handle(std::shared_ptr<Entry> entry)
        : m_entry(std::move(entry))
    {
    }
    ~Handle() override { m_entry->cancelled = true; }

private:
    std::shared_ptr<Entry> m_entry;
};

ManualTimerSource::~ManualTimerSource()
{
    for (const auto &entry : m_entries)
        entry->cancelled = true;
}

std::unique_ptr<TimerSource::Timer> ManualTimerSource::repeating(std::chrono::milliseconds interval, std::function<void()> tick)
{
    return schedule(interval, std::max(interval, std::chrono::milliseconds(1)), std::move(tick));
}

std::unique_ptr<TimerSource::Timer> ManualTimerSource::singleShot(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return schedule(delay, std::chrono::milliseconds(0), std::move(fire));
}

std::unique_ptr<TimerSource::Timer> ManualTimerSource::schedule(std::chrono::milliseconds delay,
                                                                std::chrono::milliseconds interval,
                                                                std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>(
        Entry{m_now + std::max(delay, std::chrono::milliseconds(0)), interval, std::move(callback)});
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

std::shared_ptr<ManualTimerSource::Entry> ManualTimerSource::nextDue(std::chrono::milliseconds limit) const
{
    std::shared_ptr<Entry> next;
    for (const auto &entry : m_entries) {
        if (!entry->cancelled && entry->due <= limit && (!next || entry->due < next->due))
            next = entry;
    }
    return next;
}

void ManualTimerSource::advance(std::chrono::milliseconds duration)
{
    const std::chrono::milliseconds end = m_now + duration;
    while (const std::shared_ptr<Entry> entry = nextDue(end)) {
        m_now = entry->due;
        if (entry->interval.count() > 0)
            entry->due += entry->interval;
        else
            entry->cancelled = true;
        // A copy: the callback may cancel its own timer, which must not free the function it runs.
        const std::function<void()> callback = entry->callback;
        callback();
        m_entries.remove_if([](const auto &e) { return e->cancelled; });
    }
    m_now = end;
}

int ManualTimerSource::pendingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &e) { return !e->cancelled; }));
}
