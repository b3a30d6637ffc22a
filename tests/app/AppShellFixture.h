#pragma once

#include "tests/input/ManualHotkeyScheduler.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"

#include "app/AppDelegate.h"
#include "app/AppEnvironment.h"
#include "platform/PlatformServices.h"
#include "platform/testing/RecordingAnalyticsReporter.h"

#include <functional>
#include <memory>

// The program's composition root (and, when asked, its application delegate) over the platform
// fakes, against the dev service in-process, in a private world of folders and keychain, with a
// hand-driven clock for every delay.
class AppShellTest : public RequestLayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the composition root alone.
    void buildEnvironment();
    // Makes the delegate (which makes its own composition root) and finishes launching.
    void launch();
    // Quits the delegate the way the program does (it agrees to terminate, then cleans up), lets
    // go of it, and launches a new one over the same platform, folders and keychain.
    void quitAndRelaunch();
    AppEnvironment &app() { return m_delegate ? m_delegate->appEnvironment() : *m_environment; }
    AppDelegate &delegate() { return *m_delegate; }

    // Signs in through the service's phone sign-in; the test user unless another phone is given.
    [[nodiscard]] bool signIn(const QString &phone = QString());
    // The same with another composition root over the same platform (an earlier run, say).
    [[nodiscard]] bool signIn(AppEnvironment &environment, const QString &phone = QString());
    void signOut();

    // Runs the event loop (and what falls due on the clock now) until `condition` holds; false
    // when it has not after a generous real-time limit.
    [[nodiscard]] bool waitFor(const std::function<bool()> &condition);
    // Lets the queued deliveries of the observers run.
    void settle();

    QList<RecordingAnalyticsReporter::Event> appEvents(const QString &name) const;

    TestEnvironment world;
    std::unique_ptr<PlatformServices> platform;
    std::shared_ptr<ManualHotkeyScheduler> clock = std::make_shared<ManualHotkeyScheduler>();
    RecordingAnalyticsReporter appReporter;
    // Set before building or launching: the program sends its analytics events through its own
    // reporter, to the dev service, rather than into appReporter.
    bool ownAnalyticsReporter = false;

private:
    AnalyticsReporter *givenReporter() { return ownAnalyticsReporter ? nullptr : &appReporter; }

    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<AppDelegate> m_delegate;
};
