#include "account/UserAuthService.h"
#include "account/UserAuthSessionAuthority.h"
#include "tests/account/AuthManagerFixture.h"
#include "tests/dictation/StartedTask.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include "services/CancelledCall.h"
#include "services/SharedCredentialStore.h"

#include "core/Localization.h"
#include "core/ProgramQuit.h"

#include "orv/OrvNetworkError.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvTokenRefreshError.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString refreshPath = UserAuthService::refreshPath;

QCoro::Task<void> both(QCoro::Task<void> first, QCoro::Task<void> second)
{
    co_await std::move(first);
    co_await std::move(second);
}

QCoro::Task<void> awaitingOnly(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

// The request layer's way to the manager, passed through and watched: counts the refreshes the
// request layer asked for once each has joined (or started) the manager's exchange, which it has
// when the manager's refreshSession() returns its task.
class WatchedAuthority final : public SessionAuthority
{
public:
    explicit WatchedAuthority(std::shared_ptr<SessionAuthority> inner)
        : m_inner(std::move(inner))
    {
    }

    QCoro::Task<void> refreshSession() override
    {
        const std::shared_ptr<SessionAuthority> inner = m_inner;
        QCoro::Task<void> refresh = inner->refreshSession();
        ++joinedRefreshes;
        co_await std::move(refresh);
    }
    void signOut(const QString &message, std::source_location location) override { m_inner->signOut(message, location); }

    int joinedRefreshes = 0;

private:
    std::shared_ptr<SessionAuthority> m_inner;
};

} // namespace

class SessionRefreshTest : public AuthManagerTest
{
protected:
    // The access token the next requests of the manager's session carry.
    static QString bearer(const UserAuthManager &manager) { return manager.authorizationHeaderValue().value_or(QString()); }
};

TEST_F(SessionRefreshTest, AFreshTokenIsNotRefreshedAndNothingIsPublished)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthState before = manager->state();
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);
    clockNow = clockNow.addSecs(UserAuthManager::accessTokenLifetime - 121);

    testsupport::runTask(manager->refreshSessionIfNeeded(false));
    EXPECT_EQ(received(refreshPath), 0);
    EXPECT_EQ(received(FissionService::statusPath), 1) << "only the fetch after the start: the entitlement is not due";
    EXPECT_EQ(received(UserAuthService::userProfilePath), 0) << "name and phone are known";
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(manager->state(), before);
}

TEST_F(SessionRefreshTest, ATokenDueWithinTwoMinutesIsExchangedStoredAndPublished)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthSession old = *manager->currentSession();
    clockNow = clockNow.addSecs(UserAuthManager::accessTokenLifetime - 120);
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);

    LogCapture logs;
    testsupport::runTask(manager->refreshSessionIfNeeded(false));

    ASSERT_EQ(received(refreshPath), 1);
    const QJsonObject body = service().receivedRequests(refreshPath).first().jsonBody();
    EXPECT_EQ(body.value(QStringLiteral("refresh_token")).toString(), QStringLiteral("Bearer ") + old.refreshToken);
    EXPECT_EQ(body.value(QStringLiteral("device_id")).toString(), *old.deviceID);

    const UserAuthSession refreshed = *manager->currentSession();
    EXPECT_NE(refreshed.accessToken, old.accessToken);
    EXPECT_NE(refreshed.refreshToken, old.refreshToken) << "the service rotates refresh tokens";
    EXPECT_EQ(refreshed.accessTokenExpiresAt, clockNow.addSecs(7200));
    EXPECT_EQ(refreshed.refreshTokenExpiresAt, clockNow.addSecs(2592000)) << "a new refresh token lives 30 days";
    EXPECT_EQ(refreshed.issuedAt, clockNow);
    EXPECT_EQ(refreshed.userName, old.userName);
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(bearer(*manager), QStringLiteral("Bearer ") + refreshed.accessToken);
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), bearer(*manager));
    EXPECT_EQ(startManager()->currentSession(), refreshed) << "stored for the next run";

    EXPECT_TRUE(logs.messages(QStringLiteral("com.kesto.agent.auth")).filter(QStringLiteral("token refresh completed")).size()
                == 1);
    for (const QString &token : {old.accessToken, old.refreshToken, refreshed.accessToken, refreshed.refreshToken})
        EXPECT_FALSE(logs.allText().contains(token)) << "no token in a log line";
    const QList<AnalyticsParams> updates = logoutTracking(QStringLiteral("update_accessToken"));
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].value(QStringLiteral("updateType")), AnalyticsValue(QStringLiteral("timeout")));
    EXPECT_EQ(updates[0].value(QStringLiteral("code")), AnalyticsValue(qint64(200)));
}

TEST_F(SessionRefreshTest, EachRefreshSendsTheNewestRefreshTokenAndTheRetiredOneIsRefused)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const QString first = manager->currentSession()->refreshToken;
    testsupport::runTask(manager->refreshSessionIfNeeded(true));
    const QString second = manager->currentSession()->refreshToken;
    testsupport::runTask(manager->refreshSessionIfNeeded(true));
    const QString third = manager->currentSession()->refreshToken;

    EXPECT_EQ(received(refreshPath), 2);
    EXPECT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(service().state().refreshTokenStatus(first), devservice::DevServiceState::TokenStatus::Expired);
    EXPECT_EQ(service().state().refreshTokenStatus(second), devservice::DevServiceState::TokenStatus::Expired);
    EXPECT_EQ(service().state().refreshTokenStatus(third), devservice::DevServiceState::TokenStatus::Valid);
    const QList<AnalyticsParams> updates = logoutTracking(QStringLiteral("update_accessToken"));
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[1].value(QStringLiteral("updateType")), AnalyticsValue(QStringLiteral("force")));
}

TEST_F(SessionRefreshTest, OverlappingRefreshesShareOneExchange)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    service().setDelay("POST", refreshPath, 200ms); // the second caller comes while the first waits
    clockNow = clockNow.addSecs(UserAuthManager::accessTokenLifetime);

    testsupport::runTask(both(manager->refreshSessionIfNeeded(false), manager->refreshSessionIfNeeded(true)));
    EXPECT_EQ(received(refreshPath), 1);
    EXPECT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(service().state().refreshTokenStatus(manager->currentSession()->refreshToken),
              devservice::DevServiceState::TokenStatus::Valid);
}

TEST_F(SessionRefreshTest, ACallThatMeetsAnExpiredTokenJoinsTheExchangeAlreadyRunning)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    service().state().expireAccessToken(manager->currentSession()->accessToken);
    // The exchange stays unanswered until the call below has met the expired token and joined it.
    service().holdAnswers("POST", refreshPath);
    const auto requestLayer = std::make_shared<WatchedAuthority>(authority);
    SessionAuthority::setCurrent(requestLayer);
    // Each refresh then finds the entitlement changed and publishes it, which shows when it ended.
    service().state().users().user(QStringLiteral("u1")).entitlementActive = false;
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);

    QCoro::Task<void> refresh = manager->refreshSessionIfNeeded(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("POST", refreshPath) == 1; }));
    // Sent with the expired token: the service answers 410000 and the request layer asks for a
    // refresh, which is the one already running.
    QCoro::Task<bool> rename = userAuthService->setUserName(QStringLiteral("New"), QStringLiteral("device-u1"));
    ASSERT_TRUE(testsupport::waitFor([&] { return requestLayer->joinedRefreshes == 1; }));
    EXPECT_TRUE(states.isEmpty()) << "the exchange has not ended yet";
    service().releaseAnswers("POST", refreshPath);
    const bool renamed = testsupport::runTask(std::move(rename));
    testsupport::runTask(std::move(refresh));

    // The new tokens, then the entitlement of this refresh and of the request layer's.
    ASSERT_TRUE(testsupport::waitFor([&] { return states.size() == 3; }));
    EXPECT_TRUE(renamed);
    EXPECT_EQ(received(refreshPath), 1);
    const QList<devservice::DevRequest> renames = service().receivedRequests(UserAuthService::setProfilePath);
    ASSERT_EQ(renames.size(), 2);
    EXPECT_EQ(renames[1].header("Authorization"), bearer(*manager).toUtf8()) << "sent again with the new token";
    EXPECT_TRUE(manager->state().isAuthenticated());
}

TEST_F(SessionRefreshTest, ASignOutDuringTheExchangeKeepsTheUserSignedOut)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    service().holdAnswers("POST", refreshPath); // answered only after the sign-out
    LogCapture logs;
    QCoro::Task<void> refresh = manager->refreshSessionIfNeeded(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("POST", refreshPath) == 1; }));
    manager->signOut();
    service().releaseAnswers("POST", refreshPath);
    testsupport::runTask(std::move(refresh));

    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());
    EXPECT_FALSE(SharedCredentialStore::authorizationHeader());
    EXPECT_EQ(startManager()->state(), UserAuthState::unauthenticated()) << "the refreshed session was not stored";
    EXPECT_TRUE(logs.messages(QStringLiteral("com.kesto.agent.auth"))
                    .filter(QStringLiteral("skip persisting refreshed session because session was invalidated during refresh"))
                    .size()
                == 1);
    EXPECT_EQ(received(FissionService::statusPath), 1) << "nothing more is fetched for a signed-out session";
}

TEST_F(SessionRefreshTest, AManagerDestroyedDuringTheExchangeIsNotTouchedAfterIt)
{
    auto manager = signedInManager(QStringLiteral("u1"));
    service().holdAnswers("POST", refreshPath); // answered, if still awaited, only after the manager is gone
    QCoro::Task<void> refresh = manager->refreshSessionIfNeeded(true);
    QCoro::Task<void> requestLayers = authority->refreshSession();
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("POST", refreshPath) == 1; }));
    manager.reset();
    service().releaseAnswers("POST", refreshPath);
    testsupport::runTask(std::move(refresh));
    EXPECT_THROW(testsupport::runTask(std::move(requestLayers)), async::CancelledError);
    EXPECT_EQ(received(refreshPath), 1);
}

TEST_F(SessionRefreshTest, ARefusedRefreshTokenSignsTheUserOutThroughTheRequestLayer)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    service().state().expireRefreshToken(manager->currentSession()->refreshToken);
    LogCapture logs;
    testsupport::runTask(manager->refreshSessionIfNeeded(true));

    EXPECT_EQ(manager->state(),
              UserAuthState::unauthenticated(localizedString(QStringLiteral("fission_session_expired_sign_in_again"))));
    EXPECT_EQ(startManager()->state(), UserAuthState::unauthenticated());
    const QList<AnalyticsParams> updates = logoutTracking(QStringLiteral("update_accessToken"));
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].value(QStringLiteral("logout")), AnalyticsValue(true));
    EXPECT_EQ(logs.messages(QStringLiteral("com.kesto.agent.auth")).filter(QStringLiteral("token refresh failed: ")).size(), 1);
}

TEST_F(SessionRefreshTest, AFailedExchangeLeavesTheSessionAsItWas)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    const UserAuthState before = manager->state();
    service().scriptNext("POST", refreshPath, devservice::DevResponse::businessError(500100, QStringLiteral("busy")));
    LogCapture logs;
    testsupport::runTask(manager->refreshSessionIfNeeded(true));

    EXPECT_EQ(manager->state(), before);
    const QList<AnalyticsParams> updates = logoutTracking(QStringLiteral("update_accessToken"));
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].value(QStringLiteral("code")), AnalyticsValue(qint64(500100)));
    EXPECT_EQ(updates[0].value(QStringLiteral("message")), AnalyticsValue(QStringLiteral("busy")));
    EXPECT_EQ(updates[0].value(QStringLiteral("logout")), AnalyticsValue(false));
}

TEST_F(SessionRefreshTest, TheRequestLayersRefreshFailsWithoutASessionToRefresh)
{
    auto manager = startManager();
    UserAuthSessionAuthority authority(*manager);
    EXPECT_EQ(expectError<OrvNetworkError>(authority.refreshSession()).kind(), OrvNetworkError::Kind::TokenExpired);

    manager.reset();
    EXPECT_EQ(expectError<OrvTokenRefreshError>(authority.refreshSession()).kind(),
              OrvTokenRefreshError::Kind::NoRefreshHandlerSet);
    authority.signOut(QStringLiteral("nobody to sign out"), std::source_location::current());
    EXPECT_EQ(received(refreshPath), 0);
}

TEST_F(SessionRefreshTest, TheRequestLayersRefreshWaitsOnlyForTheNewToken)
{
    const auto manager = signedInManager(QStringLiteral("u1"), [](UserAuthSession &session) { session.userName.reset(); });
    service().setDelay("POST", UserAuthService::userProfilePath, 300ms);
    testsupport::runTask(authority->refreshSession());
    EXPECT_EQ(received(refreshPath), 1);
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), bearer(*manager));
    // The profile step goes on by itself and brings the name the stored session lacked.
    ASSERT_TRUE(testsupport::waitFor([&] { return manager->currentSession()->userName.has_value(); }));
    EXPECT_EQ(manager->currentSession()->userName, QStringLiteral("Name of u1"));
}

// The quit ends the calls still in flight, cancelled (as the program does once its event loop has
// ended): the token exchange, a request that met an expired token and waits for it, and the reads
// of the entitlement and of the profile. None of that is a failure: nothing is logged or tracked
// (no logout event), nobody is signed out, and the session stays, in memory and stored, as it was.
TEST_F(SessionRefreshTest, ARefreshEndedByTheQuitIsNoFailureAndKeepsTheSession)
{
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        std::function<void(UserAuthSession &)> adjust;
        std::function<QCoro::Task<void>(UserAuthManager &)> start;
    };
    const Case cases[] = {
        {"the token exchange", "POST", refreshPath, {}, [](UserAuthManager &m) { return m.refreshSessionIfNeeded(true); }},
        {"a request waiting for the exchange",
         "POST",
         refreshPath,
         {},
         [this](UserAuthManager &m) {
             service().state().expireAccessToken(m.currentSession()->accessToken);
             return awaitingOnly(userAuthService->setUserName(QStringLiteral("New"), QStringLiteral("device-u1")));
         }},
        {"the entitlement status",
         "GET",
         FissionService::statusPath,
         {},
         [](UserAuthManager &m) { return m.updatePowerBitsIfPossible(true); }},
        {"the profile", "POST", UserAuthService::userProfilePath, [](UserAuthSession &session) { session.userName.reset(); },
         [](UserAuthManager &m) { return m.refreshSessionIfNeeded(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto manager = signedInManager(QStringLiteral("u1"), c.adjust);
        const UserAuthState before = manager->state();
        const std::optional<QString> bearerBefore = SharedCredentialStore::authorizationHeader();
        const qsizetype trackedBefore = events(QStringLiteral("logout_event_tracking")).size();
        service().holdAnswers(c.method, c.path);
        StartedTask<void> call(c.start(*manager));
        ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers(c.method, c.path) == 1; }));

        LogCapture logs;
        OrvNetworkManager::finishAllSessions();
        ASSERT_TRUE(testsupport::waitFor([&] { return call.done(); }));
        EXPECT_TRUE(!call.error() || isCancelledCall(call.error())) << async::describeError(call.error()).toStdString();
        for (const LogCapture::Entry &entry : logs.entries()) {
            EXPECT_NE(entry.type, QtWarningMsg) << entry.message.toStdString();
            EXPECT_NE(entry.type, QtCriticalMsg) << entry.message.toStdString();
        }
        EXPECT_EQ(events(QStringLiteral("logout_event_tracking")).size(), trackedBefore);
        EXPECT_EQ(manager->state(), before);
        EXPECT_EQ(SharedCredentialStore::authorizationHeader(), bearerBefore);

        service().releaseAnswers(c.method, c.path);
        setUpNetwork();
        EXPECT_EQ(startManager()->currentSession(), before.session) << "the stored session stays";
    }
}

// The quit begins while a token exchange waits for its answer. The service has already retired the
// refresh token it was sent, so the quit waits for that answer, for a bounded time, and the new
// pair is stored for the next start. Meanwhile a caller joins the exchange under way; once it has
// ended no other starts, the request layer's refresh included, and nothing is logged as a failure.
TEST_F(SessionRefreshTest, TheQuitWaitsForTheExchangeUnderWayAndStartsNoOther)
{
    const auto manager = signedInManager(QStringLiteral("u1"));
    ProgramQuit quit;
    manager->setProgramQuit(&quit);
    service().holdAnswers("POST", refreshPath);
    StartedTask<void> refresh(manager->refreshSessionIfNeeded(true));
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("POST", refreshPath) == 1; }));
    LogCapture logs;

    quit.begin();
    StartedTask<void> joining(manager->refreshSessionIfNeeded(true));
    EXPECT_FALSE(manager->waitForTokenExchange(0ms)) << "the answer has not come yet";
    // The answer comes while the quit waits for it.
    QTimer::singleShot(0, &service(), [this] { service().releaseAnswers("POST", refreshPath); });
    EXPECT_TRUE(manager->waitForTokenExchange(testsupport::waitLimit));
    const std::optional<UserAuthSession> exchanged = manager->currentSession();
    ASSERT_TRUE(exchanged.has_value());
    EXPECT_EQ(service().state().refreshTokenStatus(exchanged->refreshToken), devservice::DevServiceState::TokenStatus::Valid);

    StartedTask<void> forced(manager->refreshSessionIfNeeded(true));
    StartedTask<void> requestLayer(authority->refreshSession());
    ASSERT_TRUE(testsupport::waitFor([&] { return refresh.done() && joining.done() && forced.done() && requestLayer.done(); }));
    EXPECT_TRUE(isCancelledCall(requestLayer.error())) << async::describeError(requestLayer.error()).toStdString();
    EXPECT_EQ(received(refreshPath), 1);
    EXPECT_EQ(manager->currentSession(), exchanged);
    for (const LogCapture::Entry &entry : logs.entries()) {
        EXPECT_NE(entry.type, QtWarningMsg) << entry.message.toStdString();
        EXPECT_NE(entry.type, QtCriticalMsg) << entry.message.toStdString();
    }
    EXPECT_EQ(startManager()->currentSession(), exchanged) << "the new pair is stored for the next start";
}
