#pragma once

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "account/UserAuthSession.h"
#include "referral/FissionService.h"
#include "services/AppConfiguration.h"
#include "services/SessionAuthority.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/TestEnvironment.h"

#include "core/KeychainService.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/testing/RecordingAnalyticsReporter.h"

#include <QDateTime>
#include <QString>

#include <functional>

#include <memory>
#include <ostream>
#include <vector>

// Readable failures for the values these tests compare (QString's comes with the request-layer
// fixture).
void PrintTo(const UserAuthSession &session, std::ostream *out);
void PrintTo(const UserAuthState &state, std::ostream *out);

// Reaches the manager's storage operations, which only the manager's own flows call.
class UserAuthManagerProbe
{
public:
    static void persistSession(UserAuthManager &manager, const UserAuthSession &session) { manager.persistSession(session); }
    static void clearPersistedSession(UserAuthManager &manager) { manager.clearPersistedSession(); }
    static void completeSignIn(UserAuthManager &manager, const UserAuthSession &session) { manager.completeSignIn(session); }
};

// A sign-in manager's world as one run of the program has it: the dev service in-process with the
// request layer set up against it, an in-memory keychain and a user-defaults file in a private
// folder (both outlive a manager, as they outlive a run), analytics recorded into a reporter, and
// a clock the test moves.
class AuthManagerTest : public DevServiceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The configuration that points every domain at the dev service.
    AppConfiguration configuration() const;
    // Sets the request layer up (again, after a quit has finished its sessions) with it.
    void setUpNetwork();

    // A new manager over the stored session, as at the start of the next run: the user defaults
    // are read again from their file (`defaults` is then that run's). It uses the test's clock
    // once built.
    std::unique_ptr<UserAuthManager> startManager();
    // What the user-defaults file holds now.
    std::unique_ptr<UserDefaults> storedDefaults() const;

    // A session as a sign-in of user `userID` at the test clock's time makes it.
    UserAuthSession sessionFor(const QString &userID) const;

    // Signs `userID` in at the dev service (named "Name of <id>", with a phone number) and starts a
    // manager over that stored session, the request layer's SessionAuthority, once the manager's
    // first entitlement fetch after the start has ended. The stored session has the user's name
    // and phone and an entitlement that is not due; `adjust` may change it before it is stored.
    std::unique_ptr<UserAuthManager> signedInManager(const QString &userID,
                                                     const std::function<void(UserAuthSession &)> &adjust = {});
    // The requests the dev service has received on `path`.
    qsizetype received(const QString &path) { return service().receivedRequests(path).size(); }

    // The analytics events recorded so far with this name, and the sub-event of
    // "logout_event_tracking".
    QList<RecordingAnalyticsReporter::Event> events(const QString &name) const;
    QList<AnalyticsParams> logoutTracking(const QString &subEvent) const;

    // The services a manager is built with: the user API client and the referral status client of
    // the configuration that points every domain at the dev service.
    std::shared_ptr<UserAuthService> userAuthService;
    std::shared_ptr<FissionService> fissionService = std::make_shared<FissionService>();

    std::shared_ptr<SessionAuthority> authority;

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    std::vector<std::unique_ptr<UserDefaults>> runDefaults; // one per manager started, as each run has its own
    UserDefaults *defaults = nullptr;
    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics;
    QDateTime clockNow = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);
};
