// The tray item and its actions, URL callbacks and reopen requests, and quitting.
#include "app/AppDelegate.h"

#include "account/LoginRedirectRouter.h"
#include "account/UserAuthManager.h"
#include "app/AppEnvironment.h"
#include "app/DelegateDebugLine.h"
#include "app/DockVisibility.h"
#include "core/ProgramQuit.h"
#include "core/SettingsStore.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dictation/RodaCoordinator.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "personas/PersonaSelectionService.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"
#include "ui/shell/StatusItemController.h"

#include <QDeadlineTimer>

#include <chrono>

// Without a tray the controller says so once; the dashboard opens
// instead, and the hotkeys work all the same.
void AppDelegate::setupStatusItem()
{
    m_statusItem = std::make_unique<StatusItemController>();
    QPointer<AppDelegate> self(this);
    connect(m_statusItem.get(), &StatusItemController::showDashboard, this, [self] {
        if (self)
            self->showSettingsWindow(false, false, QStringLiteral("manual"));
    });
    connect(m_statusItem.get(), &StatusItemController::quit, this, [self] {
        if (self)
            Q_EMIT self->terminationRequested();
    });
    connect(m_statusItem.get(), &StatusItemController::selectPersona, this, [self](const QString &personaID) {
        if (self)
            self->m_appEnvironment->personaSelectionService->selectPersona(personaID);
    });
    m_statusItem->setupStatusItem(m_appEnvironment->settingsStore->settings());
}

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    m_initialLaunchContext = LaunchContext::UrlCallbackLaunch;
    if (urls.isEmpty())
        return;
    QPointer<AppDelegate> self(this);
    m_urlTasks.push_back(async::TaskHandle<>([self, urls](async::CancellationToken) -> QCoro::Task<void> {
        for (const QUrl &url : urls) {
            if (!self)
                co_return;
            LoginRedirectRouter router(*self->m_appEnvironment->authManager);
            co_await router.open(url);
        }
        if (self)
            self->showSettingsWindow(true, false, QStringLiteral("manual"));
    }));
    std::erase_if(m_urlTasks, [](const async::TaskHandle<> &task) { return !task.isActive(); });
}

// A reopen brings up the dashboard, except right after a silent start at login: before the
// start-up decision is applied, and within a few seconds of the session becoming active.
bool AppDelegate::applicationShouldHandleReopen()
{
    const bool suppressed = m_sessionActivationReopenSuppressionUntil
        && m_scheduler->now() < *m_sessionActivationReopenSuppressionUntil;
    if ((m_initialLaunchContext == LaunchContext::AutoLaunch && !m_hasResolvedInitialStartupPresentation)
        || (m_shouldKeepHomeHiddenAfterAutoLaunch && suppressed))
        return false;
    m_sessionActivationReopenSuppressionUntil.reset();
    showSettingsWindow(false, false, QStringLiteral("manual"));
    return true;
}

// Quitting waits for the dashboard while it holds unsaved edits; its confirmation lets the next
// request through once. A restart into an installed update waits with it: the user's answer
// carries it out or withdraws it.
bool AppDelegate::applicationShouldTerminate()
{
    DashboardWindowCloseInterceptionController &interception = *m_appEnvironment->dashboardWindowCloseInterceptionController;
    if (!m_isApprovingAppTerminationFromDashboard && interception.shouldInterceptAppTermination) {
        Q_EMIT interception.appTerminationRequestSubject();
        return false;
    }
    m_isApprovingAppTerminationFromDashboard = false;
    m_isTerminating = true;
    return true;
}

namespace {

std::chrono::milliseconds remainingWait(const QDeadlineTimer &deadline)
{
    return std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
}

} // namespace

void AppDelegate::applicationWillTerminate()
{
    delegateDebugLine(QStringLiteral("应用即将终止，开始清理资源"));
    if (m_dockVisibility)
        m_dockVisibility->cancelPending();
    m_sessionActivationReopenSuppressionUntil.reset();
    // A dictation being processed, or still being recorded, is given a moment to finish; what is
    // still under way then is kept as an offline copy by the stop, to be retried at the next start.
    // A token exchange under way is given what is left of that moment: the service has retired the
    // refresh token it was sent, so only its answer, which the exchange stores, keeps the user
    // signed in at the next start. Nothing new starts meanwhile: a shortcut pressed records
    // nothing, the microphone's level test ends and starts no more, and no call is sent.
    m_appEnvironment->programQuit->begin();
    const QDeadlineTimer deadline(quitProcessingWait);
    if (m_coordinator) {
        m_coordinator->beginQuit();
        m_coordinator->waitForProcessing(remainingWait(deadline));
    }
    m_appEnvironment->authManager->waitForTokenExchange(remainingWait(deadline));
    if (m_coordinator) {
        m_coordinator->stop();
        // The runs just cancelled unwind on the event loop's next passes, writing nothing more;
        // they end before the process does.
        m_coordinator->waitForProcessing(quitProcessingWait);
    }
    m_coordinatorRunning = false;
    QObject::disconnect(m_authStateCancellable);
    QObject::disconnect(m_onboardingConsentCancellable);
    stopObservingInvitationBinding();
    if (m_settingsWindow) {
        m_settingsWindow->setShouldClose({});
        m_settingsWindow->close();
        m_settingsWindow->deleteLater();
    }
    m_settingsWindow.clear();
    m_currentSettingsWindowMode.reset();
    if (m_onboardingWindow) {
        m_onboardingWindow->setShouldClose({});
        m_onboardingWindow->close();
        m_onboardingWindow->deleteLater();
    }
    m_onboardingWindow.clear();
    m_statusItem.reset();
    delegateDebugLine(QStringLiteral("资源清理完成"));
}
