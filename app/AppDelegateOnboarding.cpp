// The onboarding window: made where the dashboard was, closed for completion (the dashboard then
// opens where onboarding was) or abandoned by the user (the application quits).
#include "app/AppDelegate.h"

#include "app/AppEnvironment.h"
#include "app/DelegateDebugLine.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "overlays/RecordingViewModel.h"
#include "platform/PlatformServices.h"
#include "ui/account/AuthGateView.h"
#include "ui/onboarding/QuorvaneOnboardingHost.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"

namespace {

// What onboarding's practice step may leave as the custom polishing instruction.
const QStringList onboardingTemporaryInstructions{
    QStringLiteral("帮我翻译成英文"),
    QStringLiteral("帮我润色这段话，让它更专业"),
    QStringLiteral("总结提取关键信息生成摘要"),
};

} // namespace

void AppDelegate::createOnboardingWindow()
{
    delegateDebugLine(QStringLiteral("开始创建新手引导窗口"));
    auto *window = new OnboardingWindow(*m_platform.screenLayout);
    if (const std::optional<QRect> snapshot = std::exchange(m_settingsWindowFrameSnapshotForOnboarding, std::nullopt))
        window->centerOn(*snapshot);
    else
        window->centerOnActiveScreen();
    QPointer<AppDelegate> self(this);
    window->setShouldClose([self] { return !self || self->onboardingWindowShouldClose(); });
    window->setContent(makeOnboardingHost());
    delete m_onboardingWindow.data();
    m_onboardingWindow = window;
    window->show();
    window->raise();
    window->activateWindow();
    delegateDebugLine(QStringLiteral("新手引导窗口创建完成"));
}

// The sign-in view until someone is signed in, then the onboarding flow; its finish closes the
// window, and the dashboard follows.
QWidget *AppDelegate::makeOnboardingHost()
{
    AppEnvironment &environment = *m_appEnvironment;
    OnboardingServices services{*m_platform.permissionProbe,
                                *m_platform.settingsOpener,
                                *m_platform.globalKeyboard,
                                *environment.analyticsService,
                                *environment.authManager,
                                *environment.defaults,
                                *environment.settingsStore,
                                *environment.hotkeyManager,
                                *environment.recordingViewModel,
                                *m_scheduler,
                                environment.logger};
    const auto makeSignInView = [&environment, &urlOpener = *m_platform.urlOpener] {
        return new AuthGateView(*environment.authManager, *environment.analyticsService, urlOpener,
                                QUrl(environment.configuration().documentHost));
    };
    QPointer<AppDelegate> self(this);
    return new QuorvaneOnboardingHost(std::move(services), makeSignInView, [self] {
        if (self)
            self->closeOnboardingWindow();
    });
}

// Called when onboarding finished or was skipped.
void AppDelegate::closeOnboardingWindow()
{
    QPointer<AppDelegate> self(this);
    m_scheduler->post([self] {
        if (!self)
            return;
        if (!self->m_onboardingWindow) {
            delegateDebugLine(QStringLiteral("closeOnboardingWindow: 没有需要关闭的新手引导窗口"));
            return;
        }
        delegateDebugLine(QStringLiteral("closeOnboardingWindow: 执行窗口关闭"));
        self->m_onboardingWindowFrameSnapshot = self->m_onboardingWindow->frameGeometry();
        if (!self->m_onboardingWindow->isVisible()) {
            delegateDebugLine(QStringLiteral("closeOnboardingWindow: 窗口已不可见，直接清理引用"));
            self->m_onboardingWindow->setShouldClose({});
            self->m_onboardingWindow->deleteLater();
            self->m_onboardingWindow.clear();
            self->presentSettingsAfterOnboardingIfNeeded();
            return;
        }
        self->m_onboardingClosingForCompletion = true;
        self->m_onboardingWindow->close();
        self->m_onboardingClosingForCompletion = false;
        self->m_scheduler->post([self] {
            if (self)
                self->presentSettingsAfterOnboardingIfNeeded();
        });
    });
}

void AppDelegate::presentSettingsAfterOnboardingIfNeeded()
{
    const std::optional<QString> userID = signedInUserID();
    if (!m_shouldPresentSettingsAfterOnboarding || !userID || requiresOnboarding(*userID))
        return;
    m_shouldPresentSettingsAfterOnboarding = false;
    showSettingsWindow(true, false);
}

// A close for completion goes ahead; a close by the user abandons onboarding and quits.
bool AppDelegate::onboardingWindowShouldClose()
{
    delegateDebugLine(QStringLiteral("windowShouldClose: 新手引导窗口尝试关闭"));
    QPointer<OnboardingWindow> window = m_onboardingWindow;
    if (window) {
        window->setShouldClose({});
        window->deleteLater();
    }
    m_onboardingWindow.clear();
    if (m_isTerminating)
        return true;
    clearOnboardingTemporaryInstruction();
    if (m_onboardingClosingForCompletion) {
        delegateDebugLine(QStringLiteral("windowShouldClose: 引导完成，允许关闭并展示主面板"));
        return true;
    }
    m_shouldPresentSettingsAfterOnboarding = false;
    QPointer<AppDelegate> self(this);
    m_scheduler->post([self] {
        if (self)
            Q_EMIT self->terminationRequested();
    });
    return false;
}

void AppDelegate::clearOnboardingTemporaryInstruction()
{
    m_appEnvironment->settingsStore->update([](VozoZovurido &settings) {
        if (onboardingTemporaryInstructions.contains(settings.polisherCustomInstruction)) {
            delegateDebugLine(QStringLiteral("清理新手引导期间的临时润色指令"));
            settings.polisherCustomInstruction.clear();
        }
    });
}
