#include "onboarding/OnboardingHostController.h"

#include "account/UserAuthManager.h"

OnboardingHostController::OnboardingHostController(OnboardingServices services, std::function<void()> onFinish, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_onFinish(std::move(onFinish))
    , m_viewModel(m_services)
    , m_showAgreementsPrompt(m_services.authManager.isShowingAgreementPrompt())
{
    connect(&m_viewModel, &OnboardingViewModel::permissionStatesChanged, this, [this](const PermissionStates &states) {
        if (m_flow)
            m_flow->setPermissionStates(states);
    });
    connect(&m_viewModel, &OnboardingViewModel::fnPressedChanged, this, [this](bool pressed) {
        if (m_flow)
            m_flow->setFnPressed(pressed);
    });
    connect(&m_services.authManager, &UserAuthManager::stateChanged, this, &OnboardingHostController::applyAuthState);
    connect(&m_services.authManager, &UserAuthManager::isShowingAgreementPromptChanged, this,
            &OnboardingHostController::applyAgreementsPrompt);
    applyAuthState(m_services.authManager.state());
}

OnboardingHostController::~OnboardingHostController()
{
    deactivate();
    delete m_flow.data();
}

void OnboardingHostController::applyAuthState(const UserAuthState &state)
{
    if (m_finished)
        return;
    if (!state.isAuthenticated()) {
        deactivate();
        if (OnboardingFlow *flow = m_flow) {
            m_flow.clear();
            flow->disappear();
            // The views of the flow go first: they are told before the flow's deletion is queued.
            Q_EMIT flowChanged(nullptr);
            flow->deleteLater();
        }
        return;
    }
    if (!m_flow) {
        OnboardingFlow::Callbacks callbacks{
            [this] { m_viewModel.permissionManager().requestAccessibilityPermission(); },
            [this] { m_viewModel.permissionManager().requestMicrophonePermission(); },
            [this](bool isSkipped, const std::optional<QString> &skippedStep) { finish(isSkipped, skippedStep); },
            [this](OnboardingStep step) { handleStepChange(step); },
        };
        m_flow = new OnboardingFlow(m_services, std::move(callbacks), m_viewModel.permissionStates(), QStringLiteral("palvorin"),
                                    this);
        m_flow->setFnPressed(m_viewModel.fnPressed());
        Q_EMIT flowChanged(m_flow);
        m_flow->appear();
    }
    if (!m_showAgreementsPrompt)
        activate();
}

void OnboardingHostController::applyAgreementsPrompt(bool showing)
{
    if (m_showAgreementsPrompt == showing)
        return;
    m_showAgreementsPrompt = showing;
    if (showing)
        deactivate();
    else if (m_services.authManager.state().isAuthenticated() && m_flow)
        activate();
}

void OnboardingHostController::activate()
{
    if (m_onboardingActive || m_finished)
        return;
    m_onboardingActive = true;
    m_viewModel.refreshPermissions();
    if (m_flow)
        m_flow->setPermissionStates(m_viewModel.permissionStates());
    handleStepChange(OnboardingStep::landing);
}

void OnboardingHostController::deactivate()
{
    if (!m_onboardingActive)
        return;
    m_onboardingActive = false;
    stopFnMonitor();
}

void OnboardingHostController::handleStepChange(OnboardingStep step)
{
    if (step != OnboardingStep::hotkey && step != OnboardingStep::practice) {
        stopFnMonitor();
        return;
    }
    QPointer<OnboardingViewModel> viewModel(&m_viewModel);
    m_viewModel.fnMonitor().start([viewModel](bool pressed) {
        if (viewModel)
            viewModel->setFnPressed(pressed);
    });
}

void OnboardingHostController::stopFnMonitor()
{
    m_viewModel.fnMonitor().stop();
    m_viewModel.setFnPressed(false);
}

void OnboardingHostController::finish(bool isSkipped, const std::optional<QString> &skippedStep)
{
    if (std::exchange(m_finished, true))
        return;
    m_onboardingActive = false;
    stopFnMonitor();
    m_viewModel.completeOnboarding(isSkipped, skippedStep);
    if (m_onFinish)
        m_onFinish();
}

#include "moc_OnboardingHostController.cpp"
