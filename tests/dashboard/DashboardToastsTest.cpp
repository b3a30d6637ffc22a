#include "tests/dashboard/ManualDelayedCalls.h"

#include "dashboard/DashboardToasts.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(DashboardToastsTest, ANewerToastOfAKindReplacesTheOldAndLivesItsOwnDelay)
{
    ManualDelayedCalls clock;
    DashboardToasts toasts(clock);
    toasts.showHomeToast(QStringLiteral("first"));
    clock.advance(1000ms);
    toasts.showHomeToast(QStringLiteral("second"));
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("second"));
    // The first toast's delay ends here and leaves the newer toast alone.
    clock.advance(1200ms);
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("second"));
    clock.advance(999ms);
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("second"));
    clock.advance(1ms);
    EXPECT_EQ(toasts.homeToastMessage(), std::nullopt);
}

TEST(DashboardToastsTest, KindsAreIndependentAndTheSameTextRestartsTheDelay)
{
    ManualDelayedCalls clock;
    DashboardToasts toasts(clock);
    toasts.showHomeToast(QStringLiteral("copied"));
    toasts.showRetryToast(QStringLiteral("failed"));
    toasts.showDictionaryToast(GlobalToastPresentation::dictionarySuccess(QStringLiteral("saved")));
    clock.advance(1500ms);
    toasts.showDictionaryToast(GlobalToastPresentation::dictionarySuccess(QStringLiteral("saved")));
    toasts.showHomeToast(QStringLiteral("copied"));
    clock.advance(700ms);
    EXPECT_EQ(toasts.retryToastMessage(), std::nullopt);
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("copied"));
    ASSERT_TRUE(toasts.dictionaryToastPresentation());
    clock.advance(1300ms);
    EXPECT_EQ(toasts.dictionaryToastPresentation(), std::nullopt);
    clock.advance(200ms);
    EXPECT_EQ(toasts.homeToastMessage(), std::nullopt);
}

TEST(DashboardToastsTest, TheDictionaryToastsStateEveryField)
{
    const GlobalToastPresentation error = GlobalToastPresentation::dictionaryError(QStringLiteral("no"));
    EXPECT_EQ(error.style, GlobalToastPresentation::Style::error);
    EXPECT_EQ(error.icon,
              GlobalToastPresentation::Icon(GlobalToastPresentation::AssetIcon{QStringLiteral("dictionary_network_error")}));
    EXPECT_EQ(error.overlayColor->rgba(), QColor::fromRgbF(0.906f, 0.2f, 0.2f, 0.1f).rgba());
    EXPECT_EQ(error.bottomPadding, 20);
    EXPECT_NE(error.id, GlobalToastPresentation::dictionaryError(QStringLiteral("no")).id);
    const GlobalToastPresentation plain = GlobalToastPresentation::plain(QStringLiteral("ok"),
                                                                         GlobalToastPresentation::Style::success);
    EXPECT_FALSE(plain.icon || plain.overlayColor || plain.borderColor);
    EXPECT_EQ(plain.trailingPadding, 24);
}

TEST(DashboardToastsTest, ThePermissionWarningNamesTheFirstMissingPermissionUnlessTheUserWasSentToIt)
{
    ManualDelayedCalls clock;
    DashboardToasts toasts(clock);
    const PermissionStates none{false, false, false};
    const PermissionStates accessibilityOnly{true, false, false};
    const PermissionStates both{true, true, false};

    toasts.setPermissionState(none);
    EXPECT_EQ(toasts.activePermissionToast(), SystemPermission::accessibility);
    toasts.suppressPermission(SystemPermission::accessibility);
    EXPECT_EQ(toasts.activePermissionToast(), std::nullopt);
    toasts.setPermissionState(none);
    EXPECT_EQ(toasts.activePermissionToast(), std::nullopt);
    // Another permission missing first is not held back.
    toasts.setPermissionState(accessibilityOnly);
    EXPECT_EQ(toasts.activePermissionToast(), SystemPermission::microphone);
    // Nothing missing ends the hold.
    toasts.suppressPermission(SystemPermission::microphone);
    toasts.setPermissionState(both);
    EXPECT_EQ(toasts.suppressedPermission(), std::nullopt);
    toasts.setPermissionState(accessibilityOnly);
    EXPECT_EQ(toasts.activePermissionToast(), SystemPermission::microphone);
    // Coming back to the application ends it too, even with the permission still missing.
    toasts.suppressPermission(SystemPermission::microphone);
    toasts.clearPermissionSuppression();
    toasts.refreshPermissionToast();
    EXPECT_EQ(toasts.activePermissionToast(), SystemPermission::microphone);
}
