#include "platform/linux/LogindPowerEvents.h"

#include "tests/platform/FakeLogind.h"
#include "tests/platform/PrivateDBus.h"
#include "tests/support/LogCapture.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int waitMs = 20000;
const QString powerCategory = QStringLiteral("vendral.platform.power");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// A bus of the test's own (a dbus-daemon with the session configuration), standing in for the
// system bus, with a server connection that may serve logind and a client one for the code under
// test.
class PrivateBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start: " << m_bus.startError().toStdString();
        server = std::make_unique<QDBusConnection>(m_bus.connect());
        client = std::make_unique<QDBusConnection>(m_bus.connect());
        ASSERT_TRUE(server->isConnected() && client->isConnected());
    }
    void TearDown() override
    {
        server.reset();
        client.reset();
    }

    void serveLogind()
    {
        ASSERT_TRUE(server->registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server->registerObject(FakeLogindManager::sessionPath, &session, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.login1")));
    }
    void prepareForSleep(bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << start;
        server->send(signal);
    }
    void propertiesChanged(const QString &path, const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated = {})
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << interface << changed << invalidated;
        server->send(signal);
    }

    FakeLogindManager manager;
    FakeLogindSession session;
    std::unique_ptr<QDBusConnection> server;
    std::unique_ptr<QDBusConnection> client;

private:
    PrivateDBus m_bus;
};

using LogindPowerEventsTest = PrivateBusTest;

} // namespace

TEST_F(LogindPowerEventsTest, AnnouncesSleepWakeAndTheSessionTurningActive)
{
    serveLogind();
    LogindPowerEvents events(*client, QStringLiteral("2"));
    QSignalSpy willSleep(&events, &SystemPowerEvents::willSleep);
    QSignalSpy didWake(&events, &SystemPowerEvents::didWake);
    QSignalSpy activated(&events, &SystemPowerEvents::sessionDidBecomeActive);
    events.start();
    // Once the session's state was read, everything the events listen to is in place.
    ASSERT_TRUE(QTest::qWaitFor([this] { return session.reads == 1; }, waitMs));
    EXPECT_EQ(manager.lookups, QStringList{QStringLiteral("id 2")});

    prepareForSleep(true);
    prepareForSleep(false);
    const QString path = FakeLogindManager::sessionPath;
    const QVariantMap active{{QStringLiteral("Active"), true}};
    propertiesChanged(path, sessionInterface, active);
    propertiesChanged(path, sessionInterface, active); // still active: no second activation
    propertiesChanged(path, sessionInterface, {{QStringLiteral("IdleHint"), true}});
    propertiesChanged(path, sessionInterface, {{QStringLiteral("Active"), false}});
    propertiesChanged(QStringLiteral("/org/freedesktop/login1/session/_33"), sessionInterface, active); // another session
    propertiesChanged(path, QStringLiteral("org.freedesktop.login1.Other"), active);
    // A change announced without its value is read back.
    session.isActive = true;
    propertiesChanged(path, sessionInterface, {}, {QStringLiteral("Active")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return session.reads == 2; }, waitMs));
    // The read's answer went out before this, so it has arrived once this has.
    prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return didWake.count() == 2; }, waitMs));

    EXPECT_EQ(willSleep.count(), 1);
    EXPECT_EQ(activated.count(), 2);
}

TEST_F(LogindPowerEventsTest, WithoutASessionIdAsksForTheSessionOfThisProcess)
{
    serveLogind();
    session.isActive = true; // where things stand at start is no activation
    LogindPowerEvents events(*client, QString());
    QSignalSpy activated(&events, &SystemPowerEvents::sessionDidBecomeActive);
    events.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return session.reads == 1; }, waitMs));
    EXPECT_EQ(manager.lookups, QStringList{QStringLiteral("pid %1").arg(getpid())});

    propertiesChanged(FakeLogindManager::sessionPath, sessionInterface, {{QStringLiteral("Active"), false}});
    propertiesChanged(FakeLogindManager::sessionPath, sessionInterface, {{QStringLiteral("Active"), true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, waitMs));
}

TEST_F(LogindPowerEventsTest, WithoutBusOrLogindSaysSoOnce)
{
    struct Case
    {
        const char *name;
        bool connected;
        QString expected;
    };
    for (const Case &c : {Case{"no bus", false, QStringLiteral("No system bus")},
                          Case{"nobody serves logind", true, QStringLiteral("logind does not answer")}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const QString name = QStringLiteral("unreachable-") + QUuid::createUuid().toString(QUuid::Id128);
        const QDBusConnection bus = c.connected
            ? *client
            : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name);
        {
            LogindPowerEvents events(bus, QStringLiteral("2"));
            events.start();
            events.start();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !log.messages(powerCategory).isEmpty(); }, waitMs));
        }
        const QStringList lines = log.messages(powerCategory);
        ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(u'\n'));
        EXPECT_TRUE(lines.first().startsWith(c.expected)) << qPrintable(lines.first());
        if (!c.connected)
            QDBusConnection::disconnectFromBus(name);
    }
}
