#include "account/UserAuthStorageKeys.h"
#include "tests/account/AuthManagerFixture.h"

#include "core/Localization.h"
#include "services/SharedCredentialStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Keys = UserAuthStorageKeys;

class SignOutTest : public AuthManagerTest
{
protected:
    // A manager that restored a signed-in session.
    std::unique_ptr<UserAuthManager> signedIn()
    {
        UserAuthManagerProbe::persistSession(*startManager(), sessionFor(QStringLiteral("user-7")));
        auto manager = startManager();
        EXPECT_TRUE(manager->state().isAuthenticated());
        return manager;
    }
};

TEST_F(SignOutTest, SigningOutForgetsTheSessionShowsTheMessageAndNamesTheCaller)
{
    const auto manager = signedIn();
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);
    const int line = __LINE__ + 1;
    manager->signOut(QStringLiteral("会话已过期"));

    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states[0][0].value<UserAuthState>(), UserAuthState::unauthenticated(QStringLiteral("会话已过期")));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(QStringLiteral("会话已过期")));
    EXPECT_FALSE(SharedCredentialStore::authorizationHeader());
    EXPECT_FALSE(SharedCredentialStore::userID());
    const QList<AnalyticsParams> logouts = logoutTracking(QStringLiteral("logout_event"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(logouts[0].value(QStringLiteral("location")),
              AnalyticsValue(QStringLiteral("SignOutAndAgreementsTest.cpp#TestBody():") + QString::number(line)));
    EXPECT_EQ(startManager()->state(), UserAuthState::unauthenticated()) << "nothing to restore after a restart";
}

TEST_F(SignOutTest, SigningOutWhileSignedOutOnlyReplacesANonEmptyMessage)
{
    const auto manager = startManager();
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);
    manager->signOut();
    manager->signOut(QString());
    EXPECT_TRUE(states.isEmpty());
    manager->signOut(QStringLiteral("hint"));
    manager->signOut(QStringLiteral("hint"));
    ASSERT_EQ(states.size(), 2) << "every assignment is published, also an unchanged one";
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(QStringLiteral("hint")));
    EXPECT_TRUE(logoutTracking(QStringLiteral("logout_event")).isEmpty());
}

TEST_F(SignOutTest, ASignInPublishesTheStoredSessionAndItsCredentials)
{
    const auto manager = startManager();
    QSignalSpy states(manager.get(), &UserAuthManager::stateChanged);
    const UserAuthSession session = sessionFor(QStringLiteral("user-8"));
    UserAuthManagerProbe::completeSignIn(*manager, session);
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(manager->state(), UserAuthState::authenticated(session));
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer access-user-8"));
    EXPECT_EQ(SharedCredentialStore::userID(), QStringLiteral("user-8"));
    EXPECT_EQ(startManager()->currentSession(), session) << "stored before it was published";
}

class AgreementsTest : public AuthManagerTest
{
};

TEST_F(AgreementsTest, TheDecisionIsPublishedAndOutlivesARestart)
{
    using Decision = UserAuthManager::AgreementsDecision;
    const auto manager = startManager();
    QSignalSpy decisions(manager.get(), &UserAuthManager::agreementsDecisionChanged);
    QSignalSpy accepted(manager.get(), &UserAuthManager::hasAcceptedUserAgreementsChanged);

    manager->acceptUserAgreements();
    EXPECT_EQ(manager->agreementsDecision(), Decision::Accepted);
    EXPECT_TRUE(manager->hasAcceptedUserAgreements());
    EXPECT_FALSE(manager->isShowingAgreementPrompt());
    EXPECT_EQ(startManager()->agreementsDecision(), Decision::Accepted);

    manager->declineUserAgreements();
    EXPECT_EQ(manager->agreementsDecision(), Decision::Declined);
    EXPECT_FALSE(manager->hasAcceptedUserAgreements());
    EXPECT_EQ(storedDefaults()->boolean(Keys::agreementsAccepted), false);
    EXPECT_EQ(storedDefaults()->boolean(Keys::agreementsDeclined), true);
    EXPECT_EQ(startManager()->agreementsDecision(), Decision::Declined);

    ASSERT_EQ(decisions.size(), 2);
    EXPECT_EQ(decisions[1][0].value<Decision>(), Decision::Declined);
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted[0][0].toBool(), true);
}

TEST_F(AgreementsTest, AcceptingLeavesTheSignInStateAsItWas)
{
    const auto signedOut = startManager();
    signedOut->signOut(QStringLiteral("login message"));
    signedOut->acceptUserAgreements();
    EXPECT_EQ(signedOut->state(), UserAuthState::unauthenticated(QStringLiteral("login message")));

    UserAuthManagerProbe::persistSession(*signedOut, sessionFor(QStringLiteral("user-9")));
    const auto signedIn = startManager();
    const UserAuthState before = signedIn->state();
    signedIn->acceptUserAgreements();
    EXPECT_EQ(signedIn->state(), before);
}

TEST_F(AgreementsTest, DecliningSignsOutForGoodAndAsksForTheAgreements)
{
    UserAuthManagerProbe::persistSession(*startManager(), sessionFor(QStringLiteral("user-9")));
    const auto manager = startManager();
    ASSERT_TRUE(manager->state().isAuthenticated());
    manager->declineUserAgreements();
    EXPECT_EQ(manager->state(),
              UserAuthState::unauthenticated(localizedString(QStringLiteral("auth_login_agreements_required"))));
    EXPECT_FALSE(SharedCredentialStore::authorizationHeader());

    const auto restarted = startManager();
    EXPECT_EQ(restarted->state(), UserAuthState::unauthenticated()) << "a restart does not sign the user back in";
    EXPECT_EQ(restarted->agreementsDecision(), UserAuthManager::AgreementsDecision::Declined);
}

TEST_F(AgreementsTest, BothFlagsStoredMeanAccepted)
{
    defaults->setBoolean(Keys::agreementsAccepted, true);
    defaults->setBoolean(Keys::agreementsDeclined, true);
    const auto manager = startManager();
    EXPECT_EQ(manager->agreementsDecision(), UserAuthManager::AgreementsDecision::Accepted);
    EXPECT_TRUE(manager->hasAcceptedUserAgreements());
}
