#pragma once

#include "dashboard/DelayedCalls.h"

#include <QObject>

#include <functional>

// Whether the history list is being scrolled, so that its rows ignore the hover a scroll moves
// under the pointer: true from the next turn of the event loop after a scroll step, false
// scrollEndDelay after the last one. Main thread only.
class ScrollActivityStore : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds scrollEndDelay{180};
    // Seconds since boot.
    using Uptime = std::function<double()>;

    ScrollActivityStore(DelayedCalls &delays, Uptime uptime, QObject *parent = nullptr);

    bool isScrolling() const { return m_isScrolling; }
    double lastScrollUptime() const { return m_lastScrollUptime; }
    double lastMouseMoveUptime() const { return m_lastMouseMoveUptime; }
    void setLastMouseMoveUptime(double uptime) { m_lastMouseMoveUptime = uptime; }
    // The pointer moved now.
    void noteMouseMove() { m_lastMouseMoveUptime = m_uptime(); }

    // One scroll step.
    void noteScrollActivity();
    // A hover that begins now counts only when the pointer moved since the last scroll step.
    bool acceptsHover() const { return !m_isScrolling && m_lastMouseMoveUptime > m_lastScrollUptime; }

Q_SIGNALS:
    void isScrollingChanged(bool scrolling);

private:
    void setScrolling(bool scrolling);

    DelayedCalls &m_delays;
    const Uptime m_uptime;
    bool m_isScrolling = false;
    double m_lastScrollUptime = 0;
    double m_lastMouseMoveUptime = 0;
    bool m_isStartScheduled = false;
    // Only the end planned after the latest step ends the scrolling.
    quint64 m_step = 0;
};
