// The dashboard window: made once on demand, sized by the sign-in state, brought forward with a
// later check that it really showed, and closed under the dashboard's say.
#include "app/AppDelegate.h"

#include "account/UserAuthManager.h"
#include "app/AppEnvironment.h"
#include "app/DashboardHost.h"
#include "app/DelegateDebugLine.h"
#include "app/DockVisibility.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "onboarding/OnboardingManager.h"
#include "platform/PlatformServices.h"
#include "platform/UrlOpener.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/SettingsHostView.h"
#include "ui/widgets/SettingsWindowIdentifier.h"

#include <QApplication>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void AppDelegate::ensureSettingsWindow()
{
    if (m_settingsWindow)
        return;
    AppEnvironment &environment = *m_appEnvironment;
    QPointer<AppDelegate> self(this);
    SettingsHostView::Dependencies dependencies{
        .authManager = *environment.authManager,
        .analyticsService = *environment.analyticsService,
        .urlOpener = *m_platform.urlOpener,
        .webHost = QUrl(environment.configuration().documentHost),
        .isOnboardingCompleted = [self](const QString &userID) { return self && !self->requiresOnboarding(userID); },
        .makeDashboard = [self]() -> QWidget * { return self ? new DashboardHost(*self->m_appEnvironment, self) : nullptr; },
        .windowChanged =
            [self](QWidget *window) {
                if (self)
                    self->configureSettingsWindow(window);
            },
    };
    auto *window = new DashboardWindow(*m_platform.screenLayout);
    auto *host = new SettingsHostView(std::move(dependencies));
    m_settingsHostView = host;
    window->setContent(host);
    window->centerOnActiveScreen();
    configureSettingsWindow(window);
    m_shouldCenterSettingsWindowOnNextShow = true;
}

// Adopts the dashboard window once: a second instance is closed in favour of the first, and a
// window already configured is left as it is, so that a re-render never undoes the user's resize.
void AppDelegate::configureSettingsWindow(QWidget *widget)
{
    auto *window = qobject_cast<DashboardWindow *>(widget);
    if (!window)
        return;
    if (m_settingsWindow && m_settingsWindow != window) {
        delegateDebugLine(QStringLiteral("检测到额外的设置窗口实例，关闭新窗口以避免多开"));
        window->hide();
        window->deleteLater();
        presentSettingsWindow(false);
        return;
    }
    if (m_settingsWindow == window)
        return;
    m_settingsWindow = window;
    QPointer<AppDelegate> self(this);
    window->setShouldClose([self] { return !self || self->settingsWindowShouldClose(); });
    window->setShowsInTaskBar(!m_dockVisibility || m_dockVisibility->isVisible());
    m_preferredSettingsWindowMode = settingswindowsize::modeFor(m_appEnvironment->authManager->state().kind,
                                                                m_preferredSettingsWindowMode);
    m_currentSettingsWindowMode.reset();
    applySettingsWindowSizeMode();
}

void AppDelegate::updateSettingsWindowMode(const UserAuthState &state)
{
    if (state.kind == UserAuthState::Kind::Loading)
        return;
    const SettingsWindowSizeMode previousPreferred = m_preferredSettingsWindowMode;
    m_preferredSettingsWindowMode = settingswindowsize::modeFor(state.kind, m_preferredSettingsWindowMode);
    if (!m_currentSettingsWindowMode || m_currentSettingsWindowMode != m_preferredSettingsWindowMode
        || previousPreferred != m_preferredSettingsWindowMode)
        applySettingsWindowSizeMode();
}

// The bounds of the preferred mode; the standard size only when another mode was applied before.
void AppDelegate::applySettingsWindowSizeMode()
{
    if (!m_settingsWindow)
        return;
    m_settingsWindow->applySizeLimits(m_preferredSettingsWindowMode);
    if (m_currentSettingsWindowMode == m_preferredSettingsWindowMode)
        return;
    if (m_settingsWindow->resizeToStandardSizeIfNeeded())
        m_settingsWindow->centerOnActiveScreen();
    m_currentSettingsWindowMode = m_preferredSettingsWindowMode;
}

void AppDelegate::presentSettingsWindow(bool triggerVersionCheck)
{
    if (!m_settingsWindow) {
        delegateFailureLine(QStringLiteral("settingsWindow 为 nil，无法继续"));
        return;
    }
    applySettingsWindowSizeMode();
    if (const std::optional<QRect> snapshot = std::exchange(m_onboardingWindowFrameSnapshot, std::nullopt)) {
        m_settingsWindow->centerOn(*snapshot);
        m_shouldCenterSettingsWindowOnNextShow = false;
    } else if (std::exchange(m_shouldCenterSettingsWindowOnNextShow, false)) {
        m_settingsWindow->centerOnActiveScreen();
    }
    delegateDebugLine(QStringLiteral("窗口状态 - isVisible: %1, isMiniaturized: %2")
                          .arg(boolText(m_settingsWindow->isVisible()), boolText(m_settingsWindow->isMinimized())));
    if (m_settingsWindow->isMinimized()) {
        m_settingsWindow->showNormal();
        delegateDebugLine(QStringLiteral("窗口已从最小化恢复"));
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
    delegateDebugLine(QStringLiteral("已尝试显示设置窗口"));
    if (triggerVersionCheck)
        triggerVersionCheckIfNeeded(true);
    const quint64 token = ++m_settingsVisibilityValidationToken;
    QPointer<AppDelegate> self(this);
    m_settingsVisibilityCheck = schedule(settingsVisibilityCheckDelay, [self, token] {
        if (self)
            self->verifySettingsWindowVisible(token);
    });
    delegateDebugLine(QStringLiteral("showSettingsWindow() 执行完成"));
}

void AppDelegate::verifySettingsWindowVisible(quint64 token)
{
    if (token != m_settingsVisibilityValidationToken || !m_settingsWindow)
        return;
    delegateDebugLine(QStringLiteral("延迟检查 - 窗口状态 - isVisible: ") + boolText(m_settingsWindow->isVisible()));
    if (m_settingsWindow->isVisible())
        return;
    delegateFailureLine(QStringLiteral("窗口仍然不可见，尝试更强制的方法"));
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

// A close goes ahead while quitting, after the dashboard approved it, or when the dashboard has
// nothing unsaved; otherwise the dashboard is asked and the window stays.
bool AppDelegate::settingsWindowShouldClose()
{
    delegateDebugLine(QStringLiteral("windowShouldClose: 设置窗口尝试关闭"));
    if (m_isTerminating) {
        delegateDebugLine(QStringLiteral("应用正在终止，允许关闭窗口"));
        return true;
    }
    DashboardWindowCloseInterceptionController &interception = *m_appEnvironment->dashboardWindowCloseInterceptionController;
    if (std::exchange(m_isApprovingSettingsWindowCloseFromDashboard, false) || !interception.shouldInterceptSettingsWindowClose) {
        finalizeSettingsWindowClose();
        return true;
    }
    Q_EMIT interception.settingsWindowCloseRequestSubject();
    return false;
}

void AppDelegate::finalizeSettingsWindowClose()
{
    m_appEnvironment->analyticsService->track(UsageAnalyticsEvent::homepageDismiss());
    if (m_settingsWindow) {
        m_settingsWindow->setShouldClose({});
        m_settingsWindow->deleteLater();
    }
    m_settingsWindow.clear();
    m_currentSettingsWindowMode.reset();
}

void AppDelegate::hideSettingsWindowForOnboarding()
{
    if (!m_settingsWindow || !m_settingsWindow->isVisible())
        return;
    delegateDebugLine(QStringLiteral("隐藏设置窗口以便专注新手引导"));
    m_settingsWindowFrameSnapshotForOnboarding = m_settingsWindow->frameGeometry();
    ++m_settingsVisibilityValidationToken;
    m_settingsWindow->hide();
}
