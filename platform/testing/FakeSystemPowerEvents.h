#pragma once

#include "platform/SystemPowerEvents.h"

// Power and session events that a test announces. Like the real source it announces nothing
// before start().
class FakeSystemPowerEvents final : public SystemPowerEvents
{
    Q_OBJECT

public:
    using SystemPowerEvents::SystemPowerEvents;

    void start() override { m_started = true; }
    bool isStarted() const { return m_started; }

    void sleep()
    {
        if (m_started)
            Q_EMIT willSleep();
    }
    void wake()
    {
        if (m_started)
            Q_EMIT didWake();
    }
    void activateSession()
    {
        if (m_started)
            Q_EMIT sessionDidBecomeActive();
    }

private:
    bool m_started = false;
};
