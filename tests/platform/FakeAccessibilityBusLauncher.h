#pragma once

#include <QObject>
#include <QSemaphore>

// at-spi2-core's launcher as the permission probe asks it, on a test's own bus: it gives the
// address the test chose for the accessibility bus.
class FakeAccessibilityBusLauncher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    QString address;
    // While set, a question waits for it to be released before it is answered.
    QSemaphore *hold = nullptr;

public Q_SLOTS:
    QString GetAddress()
    {
        if (hold)
            hold->acquire();
        return address;
    }
};
