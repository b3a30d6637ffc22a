// Where the user lands: the dashboard (on the sign-in gate while signed out), onboarding, or
// nothing after a silent start at login; decided once at start-up and on each way in afterwards.
#include "app/AppDelegate.h"

#include "account/UserAuthManager.h"
#include "app/AppEnvironment.h"
#include "app/DelegateDebugLine.h"
#include "app/RemoteStartupCampaignChecker.h"
#include "app/StartupPresentationPolicy.h"
#include "app/StartupUpdateCheck.h"
#include "core/NotificationCenter.h"
#include "core/PermissionMonitor.h"
#include "core/SettingsStore.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "onboarding/OnboardingManager.h"
#include "platform/PlatformServices.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"
#include "ui/shell/StatusItemController.h"
#include "update/VersionUpdateController.h"

#include <QApplication>

namespace {

bool showsForUpdate(StartupPresentationDecision decision)
{
    return decision == StartupPresentationDecision::ShowUpdateRecommended
        || decision == StartupPresentationDecision::ShowUpdateRequired;
}

} // namespace

StartupPresentationPolicy &AppDelegate::startupPresentationPolicy()
{
    if (!m_startupPresentationPolicy) {
        AppEnvironment &environment = *m_appEnvironment;
        QPointer<SettingsStore> settings(environment.settingsStore.get());
        QPointer<UserAuthManager> auth(environment.authManager.get());
        QPointer<PermissionMonitor> permissions(environment.permissionMonitor.get());
        StartupPresentationPolicy::Inputs inputs{
            [settings] { return settings ? settings->settings() : VozoZovurido(); },
            [auth] { return auth && auth->state().isAuthenticated(); },
            [permissions] { return permissions ? permissions->states() : PermissionStates(); },
        };
        QPointer<VersionUpdateController> updates(environment.versionUpdateController.get());
        auto updateCheck = std::make_shared<StartupUpdateCheck>(StartupUpdateCheck::releaseCheckOf(updates));
        m_startupPresentationPolicy = std::make_unique<StartupPresentationPolicy>(
            std::move(inputs), std::move(updateCheck),
            std::make_shared<RemoteStartupCampaignChecker>(environment.appClientConfigService));
    }
    return *m_startupPresentationPolicy;
}

// Applied once per process, on the first state that says whether someone is signed in: signed
// out opens the dashboard on the gate; signed in either waits for the policy's checks (a silent
// start) or shows the dashboard or onboarding at once.
bool AppDelegate::resolveInitialStartupPresentation(const UserAuthState &state, bool requiresOnboarding)
{
    if (m_hasResolvedInitialStartupPresentation)
        return false;
    if (state.isUnauthenticated()) {
        m_sessionActivationReopenSuppressionUntil.reset();
        m_shouldKeepHomeHiddenAfterAutoLaunch = false;
        m_hasResolvedInitialStartupPresentation = true;
        m_deferredStartupPresentationTask.cancel();
        showSettingsWindow(true, false);
        return true;
    }
    if (!state.isAuthenticated() || !state.session)
        return false;
    const StartupPresentationDecision decision = startupPresentationPolicy().decideSynchronously(m_initialLaunchContext,
                                                                                                 requiresOnboarding);
    m_hasResolvedInitialStartupPresentation = true;
    // A silent start needs the tray to come back from; without one the dashboard shows.
    const bool hasTray = m_statusItem && m_statusItem->isAvailable();
    if (decision == StartupPresentationDecision::Deferred && hasTray) {
        m_shouldKeepHomeHiddenAfterAutoLaunch = true;
        if (m_hasObservedSessionDidBecomeActive)
            m_sessionActivationReopenSuppressionUntil = m_scheduler->now() + sessionActivationReopenSuppressionInterval;
        m_shouldPresentSettingsAfterOnboarding = false;
        scheduleDeferredStartupPresentation(state.session->userID, requiresOnboarding);
        return true;
    }
    m_sessionActivationReopenSuppressionUntil.reset();
    m_shouldKeepHomeHiddenAfterAutoLaunch = false;
    m_deferredStartupPresentationTask.cancel();
    m_shouldPresentSettingsAfterOnboarding = requiresOnboarding;
    if (requiresOnboarding) {
        hideSettingsWindowForOnboarding();
        presentOnboarding();
    } else {
        showSettingsWindow(true, false,
                           m_initialLaunchContext == LaunchContext::AutoLaunch ? QStringLiteral("auto_launch")
                                                                               : QStringLiteral("manual"));
    }
    return true;
}

void AppDelegate::scheduleDeferredStartupPresentation(const QString &userID, bool requiresOnboarding)
{
    QPointer<AppDelegate> self(this);
    const LaunchContext context = m_initialLaunchContext;
    m_deferredStartupPresentationTask = async::TaskHandle<>(
        [self, userID, requiresOnboarding, context](async::CancellationToken token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const StartupPresentationDecision decision = co_await self->startupPresentationPolicy().resolveDeferred(
                context, requiresOnboarding);
            if (!self || token.isCancelled())
                co_return;
            if (decision == StartupPresentationDecision::StayHidden) {
                self->m_shouldKeepHomeHiddenAfterAutoLaunch = true;
                co_return;
            }
            // Shown only to the same user, and only when onboarding does not have to come first.
            if (self->signedInUserID() != userID || self->requiresOnboarding(userID))
                co_return;
            self->m_shouldKeepHomeHiddenAfterAutoLaunch = false;
            self->m_sessionActivationReopenSuppressionUntil.reset();
            self->showSettingsWindow(true, showsForUpdate(decision), QStringLiteral("auto_launch"));
        });
}

void AppDelegate::showSettingsWindow(bool skipOnboardingCheck, bool triggerVersionCheck,
                                     const std::optional<QString> &trackingType)
{
    if (!skipOnboardingCheck) {
        if (m_onboardingWindow && m_onboardingWindow->isVisible()) {
            delegateDebugLine(QStringLiteral("检测到新手引导窗口已存在，优先聚焦该窗口"));
            m_onboardingWindow->raise();
            m_onboardingWindow->activateWindow();
            return;
        }
        if (const std::optional<QString> userID = signedInUserID(); userID && requiresOnboarding(*userID)) {
            m_shouldPresentSettingsAfterOnboarding = true;
            presentOnboarding();
            return;
        }
    }
    m_shouldKeepHomeHiddenAfterAutoLaunch = false;
    m_sessionActivationReopenSuppressionUntil.reset();
    refreshPermissions();
    if (trackingType && !trackingType->isEmpty())
        m_pendingHomepageEntryTrackingType = trackingType;
    delegateDebugLine(QStringLiteral("AppDelegate: showSettingsWindow() 开始执行"));
    ensureSettingsWindow();
    presentSettingsWindow(triggerVersionCheck);
}

std::optional<QString> AppDelegate::takePendingHomepageEntryTrackingType()
{
    return std::exchange(m_pendingHomepageEntryTrackingType, std::nullopt);
}

// Opens onboarding for a signed-in user who still needs it. While signed out the sign-in gate
// stays; onboarding waits for a sign-in instead of polling.
void AppDelegate::presentOnboarding()
{
    if (m_onboardingWindow) {
        delegateDebugLine(QStringLiteral("新手引导窗口已存在，跳过重复创建"));
        return;
    }
    const std::optional<QString> userID = signedInUserID();
    if (!userID) {
        delegateDebugLine(QStringLiteral("登录状态不可用，不显示新手引导"));
        return;
    }
    if (!requiresOnboarding(*userID)) {
        delegateDebugLine(QStringLiteral("用户 %1 已完成新手引导，直接回到设置窗口").arg(*userID));
        m_shouldPresentSettingsAfterOnboarding = false;
        showSettingsWindow(true, false);
        return;
    }
    m_shouldPresentSettingsAfterOnboarding = true;
    hideSettingsWindowForOnboarding();
    createOnboardingWindow();
}

// On the first activation while signed in: onboarding two seconds later, once the user has
// accepted the agreements.
void AppDelegate::presentOnboardingIfNeeded()
{
    const std::optional<QString> userID = signedInUserID();
    if (!userID) {
        delegateDebugLine(QStringLiteral("当前用户信息缺失，暂不显示新手引导"));
        return;
    }
    if (!requiresOnboarding(*userID)) {
        m_shouldPresentSettingsAfterOnboarding = false;
        return;
    }
    m_shouldPresentSettingsAfterOnboarding = true;
    hideSettingsWindowForOnboarding();
    QPointer<AppDelegate> self(this);
    const auto presentLater = [self] {
        if (self)
            self->m_delayedOnboarding = self->schedule(onboardingPresentationDelay, [self] {
                if (self)
                    self->presentOnboarding();
            });
    };
    if (m_appEnvironment->authManager->hasAcceptedUserAgreements()) {
        presentLater();
        return;
    }
    if (m_pendingOnboardingAfterConsent)
        return;
    m_pendingOnboardingAfterConsent = true;
    QObject::disconnect(m_onboardingConsentCancellable);
    m_onboardingConsentCancellable = connect(m_appEnvironment->authManager.get(),
                                             &UserAuthManager::hasAcceptedUserAgreementsChanged, this,
                                             [self, presentLater](bool accepted) {
                                                 if (!self || !accepted)
                                                     return;
                                                 self->m_pendingOnboardingAfterConsent = false;
                                                 QObject::disconnect(self->m_onboardingConsentCancellable);
                                                 presentLater();
                                             });
}

void AppDelegate::observeInvitationBinding(const QString &userID)
{
    if (m_invitationBindingUserID == userID && m_invitationBindingCancellable)
        return;
    stopObservingInvitationBinding();
    m_invitationBindingUserID = userID;
    QPointer<AppDelegate> self(this);
    m_invitationBindingCancellable = NotificationCenter::defaultCenter().observe(
        QStringLiteral("InvitationBindingCompletedNotification"), this, [self, userID](const QVariantMap &userInfo) {
            if (!self || userInfo.value(QStringLiteral("userID")).toString() != userID)
                return;
            self->m_invitationBindingTask = async::TaskHandle<>([self, userID](async::CancellationToken) -> QCoro::Task<void> {
                if (!self)
                    co_return;
                co_await self->m_appEnvironment->authManager->refreshSessionIfNeeded(true);
                if (!self)
                    co_return;
                co_await self->m_appEnvironment->authManager->updatePowerBitsIfPossible(false);
                if (!self)
                    co_return;
                if (self->requiresOnboarding(userID)) {
                    self->presentOnboarding();
                    co_return;
                }
                delegateDebugLine(QStringLiteral("邀请码绑定完成但用户 %1 已完成新手引导，保持设置窗口").arg(userID));
                self->showSettingsWindow(true, false);
            });
        });
}

void AppDelegate::stopObservingInvitationBinding()
{
    QObject::disconnect(m_invitationBindingCancellable);
    m_invitationBindingCancellable = {};
    m_invitationBindingUserID.reset();
}
