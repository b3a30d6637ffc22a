#include "tests/platform/PrivateDBus.h"

#include <QTest>
#include <QUuid>

namespace {

// The session configuration without its service folders: nothing is started on demand, so a
// name is owned only when the test owns it.
constexpr char configuration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateDBus::PrivateDBus()
{
    if (!m_configuration.open() || m_configuration.write(configuration) != qint64(sizeof configuration - 1)
        || !m_configuration.flush()) {
        m_startError = QStringLiteral("cannot write the bus configuration");
        return;
    }
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + m_configuration.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!QTest::qWaitFor([this] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; }, 20000)) {
        m_startError = QStringLiteral("dbus-daemon gave no address in time");
        return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_startError = QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateDBus::~PrivateDBus()
{
    for (const QString &name : std::as_const(m_connectionNames))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.kill();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateDBus::connect()
{
    const QString name = QStringLiteral("private-bus-") + QUuid::createUuid().toString(QUuid::Id128);
    m_connectionNames.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
