#include "ui/onboarding/QuorvaneOnboardingHost.h"

#include "onboarding/OnboardingHostController.h"
#include "ui/onboarding/QuorvaneRodaOnboardingView.h"

#include <QBoxLayout>

QuorvaneOnboardingHost::QuorvaneOnboardingHost(OnboardingServices services, std::function<QWidget *()> makeSignInView,
                                               std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent)
    , m_keyboard(services.keyboard)
    , m_makeSignInView(std::move(makeSignInView))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_controller = std::make_unique<OnboardingHostController>(std::move(services), std::move(onFinish));
    connect(m_controller.get(), &OnboardingHostController::flowChanged, this, &QuorvaneOnboardingHost::show);
    show(m_controller->flow());
}

QuorvaneOnboardingHost::~QuorvaneOnboardingHost()
{
    delete m_content.data();
}

void QuorvaneOnboardingHost::show(OnboardingFlow *flow)
{
    QWidget *content = flow ? new QuorvaneRodaOnboardingView(*flow, m_keyboard) : m_makeSignInView();
    if (m_content) {
        delete layout()->replaceWidget(m_content, content);
        m_content->hide();
        m_content->deleteLater();
    } else {
        layout()->addWidget(content);
    }
    m_content = content;
}

#include "moc_QuorvaneOnboardingHost.cpp"
