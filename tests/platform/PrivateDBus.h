#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

// A bus of the test's own: a dbus-daemon like a session bus that starts no service, stopped with the object,
// and the connections made to it, closed with it.
class PrivateDBus
{
public:
    PrivateDBus();
    ~PrivateDBus();
    PrivateDBus(const PrivateDBus &) = delete;
    PrivateDBus &operator=(const PrivateDBus &) = delete;

    // Empty when the daemon did not start.
    QString address() const { return m_address; }
    QString startError() const { return m_startError; }
    QDBusConnection connect();

private:
    QTemporaryFile m_configuration;
    QProcess m_daemon;
    QString m_address;
    QString m_startError;
    QStringList m_connectionNames;
};
