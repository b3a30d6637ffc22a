#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>

// logind's manager as the power events use it, on a test's own bus: it answers every session
// look-up with one session and notes how it was asked ("id 2", "pid 4242").
class FakeLogindManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    static inline const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
    QStringList lookups;

public Q_SLOTS:
    QDBusObjectPath GetSession(const QString &id)
    {
        lookups.append(QStringLiteral("id ") + id);
        return QDBusObjectPath(sessionPath);
    }
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        lookups.append(QStringLiteral("pid %1").arg(pid));
        return QDBusObjectPath(sessionPath);
    }
};

// One logind session: its "Active" property as the test sets it, and how often it was read.
class FakeLogindSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)

public:
    bool active() const
    {
        ++reads;
        return isActive;
    }

    bool isActive = false;
    mutable int reads = 0;
};
