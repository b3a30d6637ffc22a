#include "tests/app/AppShellFixture.h"

#include "tests/support/RunTask.h"

#include "account/UserAuthManager.h"
#include "tools/dev-service/UserDirectory.h"

#include <QCoreApplication>
#include <QCoroTask>

void AppShellTest::SetUp()
{
    RequestLayerTest::SetUp();
    platform = makePlatformServices(PlatformBackend::Fake);
}

void AppShellTest::TearDown()
{
    // What the test started runs to its end before the services go.
    EXPECT_TRUE(waitFor(
        [this] { return m_delegate ? !m_delegate->hasRunningTasks() : !m_environment || !m_environment->hasRunningTasks(); }));
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    settle();
    m_delegate.reset();
    m_environment.reset();
    testsupport::flushPostedEvents();
    platform.reset();
    RequestLayerTest::TearDown();
}

void AppShellTest::buildEnvironment()
{
    m_environment = std::make_unique<AppEnvironment>(*platform, configuration(), clock, givenReporter());
}

void AppShellTest::launch()
{
    m_delegate = std::make_unique<AppDelegate>(*platform, configuration(), clock, givenReporter());
    m_delegate->applicationDidFinishLaunching();
    settle();
}

void AppShellTest::quitAndRelaunch()
{
    ASSERT_TRUE(m_delegate->applicationShouldTerminate());
    m_delegate->applicationWillTerminate();
    settle();
    m_delegate.reset();
    testsupport::flushPostedEvents();
    launch();
}

bool AppShellTest::signIn(const QString &phone)
{
    return signIn(app(), phone);
}

bool AppShellTest::signIn(AppEnvironment &environment, const QString &phone)
{
    const QString number = phone.isEmpty() ? QString::fromLatin1(devservice::UserDirectory::testPhoneNumber) : phone;
    const QString code = QString::fromLatin1(devservice::UserDirectory::testVerificationCode);
    UserAuthManager &auth = *environment.authManager;
    const bool signedIn = QCoro::waitFor(auth.requestVerificationCode(number)) && QCoro::waitFor(auth.login(number, code))
        && auth.currentSession().has_value();
    settle();
    return signedIn;
}

void AppShellTest::signOut()
{
    app().authManager->signOut();
    settle();
}

bool AppShellTest::waitFor(const std::function<bool()> &condition)
{
    return clock->runUntil(condition);
}

void AppShellTest::settle()
{
    for (int pass = 0; pass < 5; ++pass) {
        clock->runDue();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QList<RecordingAnalyticsReporter::Event> AppShellTest::appEvents(const QString &name) const
{
    QList<RecordingAnalyticsReporter::Event> matching;
    for (const RecordingAnalyticsReporter::Event &event : appReporter.events())
        if (event.name == name)
            matching.append(event);
    return matching;
}
