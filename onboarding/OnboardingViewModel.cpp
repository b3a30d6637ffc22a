#include "onboarding/OnboardingViewModel.h"

#include "account/UserAuthManager.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"

#include <QPointer>

OnboardingViewModel::OnboardingViewModel(OnboardingServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_permissionManager(m_services.permissionProbe, m_services.settingsOpener)
    , m_fnMonitor(m_services.keyboard)
{
    setupBindings();
    m_analyticsTracker.emplace(m_services.logger);
    m_analyticsTracker->track(AnalyticsTracker::onboardingShown);
    syncPermissionStates();
}

OnboardingViewModel::~OnboardingViewModel()
{
    m_permissionManager.onPermissionsChanged = nullptr;
    m_fnMonitor.stop();
}

void OnboardingViewModel::setupBindings()
{
    m_permissionManager.onPermissionsChanged = [self = QPointer(this)] {
        if (self)
            self->syncPermissionStates();
    };
    // A flag that changes outside a check (an activation, a request's answer) reaches the mirror
    // one event-loop turn later.
    const auto sync = [this] { syncPermissionStates(); };
    connect(&m_permissionManager, &OnboardingManager::accessibilityPermissionGrantedChanged, this, sync, Qt::QueuedConnection);
    connect(&m_permissionManager, &OnboardingManager::microphonePermissionGrantedChanged, this, sync, Qt::QueuedConnection);
    connect(&m_permissionManager, &OnboardingManager::microphonePermissionDeniedChanged, this, sync, Qt::QueuedConnection);
}

void OnboardingViewModel::setFnPressed(bool pressed)
{
    if (m_fnPressed == pressed)
        return;
    m_fnPressed = pressed;
    Q_EMIT fnPressedChanged(pressed);
}

void OnboardingViewModel::refreshPermissions()
{
    m_permissionManager.checkPermissions();
    syncPermissionStates();
}

void OnboardingViewModel::syncPermissionStates()
{
    const PermissionStates states{m_permissionManager.accessibilityPermissionGranted(),
                                  m_permissionManager.microphonePermissionGranted(),
                                  m_permissionManager.microphonePermissionDenied()};
    if (states == m_permissionStates)
        return;
    m_permissionStates = states;
    Q_EMIT permissionStatesChanged(states);
}

void OnboardingViewModel::completeOnboarding(bool isSkipped, const std::optional<QString> &skippedStep)
{
    m_services.analytics.track(UsageAnalyticsEvent::onboardingCompleted(isSkipped, skippedStep));
    m_analyticsTracker->track(AnalyticsTracker::onboardingCompleted);
    m_services.analytics.track(UsageAnalyticsEvent::permissionGrantFinish());
    const UserAuthState &state = m_services.authManager.state();
    std::optional<QString> userID;
    if (state.isAuthenticated() && state.session)
        userID = state.session->userID;
    m_services.logger.info(QStringLiteral("onboarding completed; marking user ") + userID.value_or(QStringLiteral("unknown"))
                           + QStringLiteral(" as finished"));
    OnboardingManager::markOnboardingCompleted(userID, m_services.defaults);
}

#include "moc_OnboardingViewModel.cpp"
