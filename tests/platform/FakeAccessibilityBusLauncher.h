#pragma once

#include <QObject>
#include <QSemaphore>

#include <atomic>

// at-spi2-core's launcher as the permission probe asks it, on a test's own bus: it gives the
// address the test chose for the accessibility bus.
class FakeAccessibilityBusLauncher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    // Read on the launcher's thread: change it only while no question is answered, or while one
    // waits on `hold`.
    QString address;
    // While set, a question waits for it to be released before it is answered.
    std::atomic<QSemaphore *> hold = nullptr;
    // The questions waiting on `hold` now.
    std::atomic<int> held = 0;

public Q_SLOTS:
    QString GetAddress()
    {
        if (QSemaphore *semaphore = hold.load()) {
            ++held;
            semaphore->acquire();
            --held;
        }
        return address;
    }
};
