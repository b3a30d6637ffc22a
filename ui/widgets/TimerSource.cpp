#include "ui/widgets/TimerSource.h"

#include <QTimer>

namespace {

class EventLoopTimer final : public TimerSource::Timer
{
public:
    EventLoopTimer(std::chrono::milliseconds interval, bool singleShot, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setInterval(interval);
        m_timer->setSingleShot(singleShot);
        QObject::connect(m_timer, &QTimer::timeout, std::move(callback));
        m_timer->start();
    }

    // A handle may be dropped by its own callback, while the timer is still signalling: the
    // timer is stopped and cut off at once, and deleted once the event loop is back.
    ~EventLoopTimer() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

} // namespace

std::unique_ptr<TimerSource::Timer> EventLoopTimerSource::repeating(std::chrono::milliseconds interval,
                                                                    std::function<void()> tick)
{
    return std::make_unique<EventLoopTimer>(interval, false, std::move(tick));
}

std::unique_ptr<TimerSource::Timer> EventLoopTimerSource::singleShot(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return std::make_unique<EventLoopTimer>(delay, true, std::move(fire));
}
