#pragma once

#include <QObject>

// The system's sleep and wake, and the user's session becoming the active one again (after a
// switch of user or an unlock of the seat). After start() each event is announced once, on the
// thread that made the object; where the system reports none of them, nothing is announced.
class SystemPowerEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;

Q_SIGNALS:
    void willSleep();
    void didWake();
    void sessionDidBecomeActive();
};
