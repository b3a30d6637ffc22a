#include "dashboard/ScrollActivityStore.h"

ScrollActivityStore::ScrollActivityStore(DelayedCalls &delays, Uptime uptime, QObject *parent)
    : QObject(parent)
    , m_delays(delays)
    , m_uptime(std::move(uptime))
{
}

void ScrollActivityStore::noteScrollActivity()
{
    m_lastScrollUptime = m_uptime();
    if (!m_isScrolling && !m_isStartScheduled) {
        m_isStartScheduled = true;
        // Not inside the scroll step's own update.
        m_delays.after(std::chrono::milliseconds(0), this, [this] {
            m_isStartScheduled = false;
            if (!m_isScrolling)
                setScrolling(true);
        });
    }
    const quint64 step = ++m_step;
    m_delays.after(scrollEndDelay, this, [this, step] {
        if (step == m_step)
            setScrolling(false);
    });
}

void ScrollActivityStore::setScrolling(bool scrolling)
{
    if (m_isScrolling == scrolling)
        return;
    m_isScrolling = scrolling;
    Q_EMIT isScrollingChanged(scrolling);
}

#include "moc_ScrollActivityStore.cpp"
