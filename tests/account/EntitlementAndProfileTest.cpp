#include "account/UserAuthService.h"
#include "tests/account/AuthManagerFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class EntitlementRefreshTest : public AuthManagerTest
{
protected:
    devservice::DevUser &devUser(const QString &userID) { return service().state().users().user(userID); }
    qsizetype statusRequests() { return received(FissionService::statusPath); }
};

TEST_F(EntitlementRefreshTest, TheStatusIsFetchedOnlyWhenTheEntitlementIsUnknownDueOrForced)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthSession known = *manager->currentSession();
    UserAuthSession unknown = known;
    unknown.entitlementActive.reset();
    UserAuthSession noExpiry = known;
    noExpiry.entitlementExpiresAt.reset();
    UserAuthSession tenMinutes = known;
    tenMinutes.entitlementExpiresAt = clockNow.addSecs(600);
    UserAuthSession justOver = known;
    justOver.entitlementExpiresAt = clockNow.addSecs(601);

    const struct
    {
        const char *name;
        UserAuthSession session;
        bool force;
        bool fetched;
    } cases[] = {
        {"unknown entitlement", unknown, false, true},         {"no expiry", noExpiry, false, false},
        {"no expiry, forced", noExpiry, true, true},           {"expiry in 10 min 1 s", justOver, false, false},
        {"expiry in exactly 10 min", tenMinutes, false, true}, {"far expiry, forced", known, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = statusRequests();
        testsupport::runTask(manager->refreshEntitlementStatus(c.session, QStringLiteral("runtime"), c.force));
        EXPECT_EQ(statusRequests() - before, c.fetched ? 1 : 0);
    }
    const devservice::DevRequest last = service().receivedRequests(FissionService::statusPath).last();
    EXPECT_EQ(last.header("Authorization"), "Bearer " + known.accessToken.toUtf8());
}

TEST_F(EntitlementRefreshTest, OnlyAChangedStatusGivesAnUpdatedSession)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthSession session = *manager->currentSession();
    clockNow = clockNow.addSecs(30);
    const auto refresh = [&] {
        return testsupport::runTask(manager->refreshEntitlementStatus(session, QStringLiteral("runtime"), true));
    };
    devservice::DevUser &user = devUser(QStringLiteral("u1"));

    user.entitlementExpiresAt = QStringLiteral("2026-05-01"); // a date without a time is no expiry
    EXPECT_EQ(refresh(), std::nullopt);
    user.entitlementExpiresAt = QStringLiteral("not a date");
    EXPECT_EQ(refresh(), std::nullopt);

    user.entitlementExpiresAt = QStringLiteral("2026-05-01T08:00:00.250Z");
    std::optional<UserAuthSession> updated = refresh();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->entitlementExpiresAt, QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(updated->issuedAt, clockNow);
    EXPECT_EQ(updated->accessToken, session.accessToken);

    user.entitlementExpiresAt = QStringLiteral("2026-05-01T10:00:00+02:00");
    updated = refresh();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->entitlementExpiresAt, QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0), Qt::UTC));

    user.entitlementExpiresAt.reset();
    user.entitlementActive = false;
    updated = refresh();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->entitlementActive, false);
    EXPECT_EQ(updated->entitlementExpiresAt, session.entitlementExpiresAt) << "no expiry reported keeps the old one";

    user.entitlementActive = true;
    user.activationCompleted = false;
    updated = refresh();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->activationCompleted, false);
    EXPECT_EQ(updated->entitlementActive, true);
    EXPECT_EQ(updated->issuedAt, clockNow);
}

TEST_F(EntitlementRefreshTest, AFailedStatusFetchIsReportedAndChangesNothing)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthState before = manager->state();
    service().scriptNext("GET", FissionService::statusPath,
                         devservice::DevResponse::businessError(500200, QStringLiteral("down")));
    LogCapture logs;
    testsupport::runTask(manager->updatePowerBitsIfPossible(true));
    EXPECT_EQ(manager->state(), before);
    EXPECT_EQ(logs.messages(QStringLiteral("com.kesto.agent.auth"))
                  .filter(QStringLiteral("fetch ASR status failed during status_check: down"))
                  .size(),
              1);
    const QList<AnalyticsParams> events = logoutTracking(QStringLiteral("refresh_entitlement"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].value(QStringLiteral("updateType")), AnalyticsValue(QStringLiteral("timeout")));
    EXPECT_EQ(events[0].value(QStringLiteral("logout")), AnalyticsValue(false));
}

TEST_F(EntitlementRefreshTest, AStatusCheckStoresAndPublishesAChangeUnlessTheUserSignedOut)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    devUser(QStringLiteral("u1")).entitlementActive = false;
    testsupport::runTask(manager->updatePowerBitsIfPossible(true));
    EXPECT_EQ(manager->currentSession()->entitlementActive, false);
    EXPECT_EQ(startManager()->currentSession()->entitlementActive, false) << "stored";

    devUser(QStringLiteral("u1")).entitlementActive = true;
    service().setDelay("GET", FissionService::statusPath, 100ms);
    LogCapture logs;
    const qsizetype before = received(FissionService::statusPath);
    QCoro::Task<void> check = manager->updatePowerBitsIfPossible(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return received(FissionService::statusPath) > before; }));
    manager->signOut();
    testsupport::runTask(std::move(check));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());
    EXPECT_EQ(logs.messages(QStringLiteral("com.kesto.agent.auth"))
                  .filter(QStringLiteral("skip persisting status refresh because session was invalidated mid-update"))
                  .size(),
              1);
}

TEST_F(EntitlementRefreshTest, ARestoredSessionHasItsEntitlementFetchedOnceAfterTheStart)
{
    // signedInManager waits for that fetch; the stored session did not know the activation.
    const auto manager = signedInManager(QStringLiteral("u1"));
    EXPECT_EQ(received(FissionService::statusPath), 1);
    EXPECT_EQ(manager->currentSession()->activationCompleted, true);
    EXPECT_EQ(startManager()->currentSession()->activationCompleted, true) << "and stored";
}

class ProfileRefreshTest : public EntitlementRefreshTest
{
protected:
    qsizetype profileRequests() { return received(UserAuthService::userProfilePath); }
};

TEST_F(ProfileRefreshTest, TheProfileIsReadOnlyWhileANameOrPhoneIsMissingAtMostOncePerMinutePerUser)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthSession complete = *manager->currentSession();
    UserAuthSession nameless = complete;
    nameless.userName.reset();
    const auto refresh = [&](const UserAuthSession &session) {
        return testsupport::runTask(manager->refreshUserProfileIfNeeded(session, QStringLiteral("runtime")));
    };

    EXPECT_EQ(refresh(complete), std::nullopt);
    EXPECT_EQ(profileRequests(), 0);

    const std::optional<UserAuthSession> named = refresh(nameless);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->userName, QStringLiteral("Name of u1"));
    EXPECT_EQ(named->phoneNumber, complete.phoneNumber);
    ASSERT_EQ(profileRequests(), 1);
    const devservice::DevRequest request = service().receivedRequests(UserAuthService::userProfilePath).first();
    EXPECT_EQ(request.header("Authorization"), "Bearer " + complete.accessToken.toUtf8());

    clockNow = clockNow.addSecs(59);
    EXPECT_EQ(refresh(nameless), std::nullopt);
    EXPECT_EQ(profileRequests(), 1) << "within the minute";

    clockNow = clockNow.addSecs(1);
    EXPECT_TRUE(refresh(nameless));
    EXPECT_EQ(profileRequests(), 2);

    // Another user is read at once.
    devUser(QStringLiteral("u2")).userName = QStringLiteral("Second");
    UserAuthSession other = nameless;
    other.userID = QStringLiteral("u2");
    other.accessToken = service().state().signIn(QStringLiteral("u2")).accessToken;
    EXPECT_EQ(refresh(other).value_or(other).userName, QStringLiteral("Second"));
    EXPECT_EQ(profileRequests(), 3);
}

TEST_F(ProfileRefreshTest, AFailedReadAlsoStartsTheWait)
{
    const auto manager = signedInManager(QStringLiteral("u1"), [](UserAuthSession &session) { session.phoneNumber.reset(); });
    UserAuthSession phoneless = *manager->currentSession();
    service().scriptNext("POST", UserAuthService::userProfilePath,
                         devservice::DevResponse::businessError(500300, QStringLiteral("x")));
    LogCapture logs;
    EXPECT_EQ(testsupport::runTask(manager->refreshUserProfileIfNeeded(phoneless, QStringLiteral("token_refresh"))),
              std::nullopt);
    EXPECT_EQ(logs.messages(QStringLiteral("com.kesto.agent.auth"))
                  .filter(QStringLiteral("user profile fetch failed during token_refresh"))
                  .size(),
              1);
    EXPECT_TRUE(logoutTracking(QStringLiteral("refresh_user_profile")).isEmpty()) << "a business error is only logged";
    EXPECT_EQ(testsupport::runTask(manager->refreshUserProfileIfNeeded(phoneless, QStringLiteral("runtime"))), std::nullopt);
    EXPECT_EQ(received(UserAuthService::userProfilePath), 1);
}

TEST_F(ProfileRefreshTest, AChangedPhoneNumberIsLoggedMasked)
{
    const auto manager = signedInManager(QStringLiteral("u1"), [](UserAuthSession &session) { session.userName.reset(); });
    devUser(QStringLiteral("u1")).userName.clear();
    devUser(QStringLiteral("u1")).phoneNumber = QStringLiteral("13711112222");
    LogCapture logs;
    const std::optional<UserAuthSession> updated = testsupport::runTask(
        manager->refreshUserProfileIfNeeded(*manager->currentSession(), QStringLiteral("runtime")));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->phoneNumber, QStringLiteral("13711112222"));
    EXPECT_EQ(updated->userName, std::nullopt);
    EXPECT_EQ(logs.messages(QStringLiteral("com.kesto.agent.auth"))
                  .filter(QStringLiteral("user profile fetched during runtime, name_present=false, phone=137****2222"))
                  .size(),
              1);
    EXPECT_FALSE(logs.allText().contains(QStringLiteral("13711112222")));
}

TEST_F(ProfileRefreshTest, ARefreshStoresWhatTheProfileAdds)
{
    const auto manager = signedInManager(QStringLiteral("u1"), [](UserAuthSession &session) { session.userName.reset(); });
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);
    testsupport::runTask(manager->refreshSessionIfNeeded(false));
    EXPECT_EQ(received(UserAuthService::refreshPath), 0);
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(manager->currentSession()->userName, QStringLiteral("Name of u1"));
    EXPECT_EQ(startManager()->currentSession()->userName, QStringLiteral("Name of u1"));
    const QList<AnalyticsParams> events = logoutTracking(QStringLiteral("refresh_user_profile"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].value(QStringLiteral("updateType")), AnalyticsValue(QStringLiteral("timeout")));
}
