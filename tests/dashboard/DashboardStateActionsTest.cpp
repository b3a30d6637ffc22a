#include "tests/dashboard/ManualDelayedCalls.h"
#include "tests/dashboard/PendingCalls.h"

#include "dashboard/DashboardHistoryState.h"
#include "dashboard/DashboardStateActions.h"
#include "dashboard/DashboardToasts.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"
#include "dashboard/NewUserFlow.h"

#include "core/LocalizationManager.h"
#include "core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

QCoro::Task<void> done(QCoro::Task<int> call)
{
    co_await std::move(call);
}

UserAuthState signedIn(const QString &userID)
{
    UserAuthSession session;
    session.userID = userID;
    session.userName = QStringLiteral("Ann");
    session.firstLogin = false;
    return UserAuthState::authenticated(session);
}

struct DashboardStateActionsFixture : testing::Test
{
    DashboardStateActionsFixture() { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    ~DashboardStateActionsFixture() override
    {
        fissionRefreshes.answerRemaining(0);
        historyLoads.answerRemaining(0);
    }

    ManualDelayedCalls clock;
    DashboardToasts toasts{clock};
    DashboardHistoryState history;
    DictionaryDraftRuntimeStore draft;
    DictionaryEditing dictionary{{}, toasts, draft};
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    UserAuthState state = UserAuthState::unauthenticated();
    NewUserFlow newUser{{[this] { return state; }, {}, {}, [] { return std::optional<FissionStatus>(); }, {}}, defaults};
    PendingCalls<int, bool> fissionRefreshes;
    PendingCalls<int, bool> historyLoads;
    PermissionStates permissions{true, true, false};
    int permissionReads = 0;
    DashboardStateActions::Hotwords hotwords;
    std::unique_ptr<DashboardStateActions> actions;

    void make()
    {
        actions = std::make_unique<DashboardStateActions>(
            DashboardStateActions::Services{[this] { return state; },
                                            [this](bool force) { return done(fissionRefreshes.call(force)); },
                                            [this](bool force) { return done(historyLoads.call(force)); },
                                            [this] {
                                                ++permissionReads;
                                                return permissions;
                                            },
                                            [this] { return hotwords; }},
            DashboardStateActions::Models{toasts, history, dictionary, newUser});
    }
};

} // namespace

TEST_F(DashboardStateActionsFixture, ASignInRecordsTheUserAndRefreshesTheReferralData)
{
    make();
    EXPECT_EQ(actions->fissionUserID(), std::nullopt);
    state = signedIn(QStringLiteral("u"));
    actions->onAuthStateChange(state);
    EXPECT_EQ(actions->fissionUserID(), QStringLiteral("u"));
    EXPECT_TRUE(actions->hasLoadedFissionData());
    ASSERT_EQ(fissionRefreshes.count(), 1);
    EXPECT_TRUE(fissionRefreshes.arguments(0));

    // A new session of the same user refreshes again; the home page does not.
    actions->onAuthStateChange(state);
    actions->loadFissionDataOnce();
    EXPECT_EQ(fissionRefreshes.count(), 2);

    state = UserAuthState::loading();
    actions->onAuthStateChange(state);
    EXPECT_EQ(actions->fissionUserID(), std::nullopt);
    EXPECT_FALSE(actions->hasLoadedFissionData());
    actions->loadFissionDataOnce();
    actions->loadFissionDataOnce();
    EXPECT_EQ(fissionRefreshes.count(), 3);
}

TEST_F(DashboardStateActionsFixture, TheSignInWorkOfAnOutdatedStateStopsAtItsNextWait)
{
    state = signedIn(QStringLiteral("u"));
    make();
    hotwords.replacements = {{QUuid::createUuid(), QStringLiteral("s1"), QStringLiteral("a"), QStringLiteral("a")}};
    hotwords.usedCount = 1;
    actions->runAuthTask();
    ASSERT_EQ(fissionRefreshes.count(), 1);
    actions->runAuthTask();
    // The referral data is asked for once; the second run goes on to the history.
    ASSERT_EQ(historyLoads.count(), 1);
    fissionRefreshes.answer(0, 0);
    EXPECT_EQ(historyLoads.count(), 1);
    historyLoads.answer(0, 0);
    EXPECT_EQ(dictionary.terms().size(), 1);
    EXPECT_EQ(dictionary.hotwordUsedCount(), 1);
}

TEST_F(DashboardStateActionsFixture, TheHomeGuideClosesOnlyForTheSignedInUser)
{
    state = signedIn(QStringLiteral("u"));
    make();
    const struct
    {
        QVariantMap userInfo;
        bool closes;
    } cases[] = {
        {{}, false},
        {{{QStringLiteral("userID"), QStringLiteral("other")}}, false},
        {{{QStringLiteral("userID"), 7}}, false},
        {{{QStringLiteral("userID"), QStringLiteral("u")}}, true},
    };
    for (const auto &example : cases) {
        newUser.setShowNewUserGuide(true);
        actions->onNewUserGuideCompleted(example.userInfo);
        EXPECT_EQ(newUser.showNewUserGuide(), !example.closes);
    }
}

TEST_F(DashboardStateActionsFixture, ComingOnScreenAndBackToTheApplicationRereadThePermissions)
{
    permissions = {false, true, false};
    make();
    actions->onAppear();
    EXPECT_EQ(toasts.activePermissionToast(), SystemPermission::accessibility);
    EXPECT_TRUE(dictionary.isIntroVisible());
    toasts.suppressPermission(SystemPermission::accessibility);
    actions->onPermissionStatesChange(permissions);
    EXPECT_EQ(toasts.activePermissionToast(), std::nullopt);
    actions->onAppDidBecomeActive();
    EXPECT_EQ(permissionReads, 2);
    EXPECT_EQ(toasts.suppressedPermission(), std::nullopt);
}

TEST_F(DashboardStateActionsFixture, RetryOutcomesBecomeTheirToasts)
{
    make();
    actions->onRetryFailedToast();
    actions->onRetrySuccessToast();
    EXPECT_EQ(toasts.retryToastMessage(), QStringLiteral("Retry failed. Please try again later."));
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("Retry succeeded"));
}
