#include "ui/onboarding/NewUserPromptLayer.h"

#include "dashboard/NewUserFlow.h"
#include "ui/account/UserAgreementsMaskView.h"
#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"
#include "ui/onboarding/NewUserOptimizationPromptView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"

#include <QGridLayout>

NewUserPromptLayer::NewUserPromptLayer(NewUserFlow &flow, UrlOpener &urlOpener, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_urlOpener(urlOpener)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new UserAgreementsMaskView, 0, 0);
    connect(&flow, &NewUserFlow::changed, this, &NewUserPromptLayer::rebuild);
    rebuild();
}

void NewUserPromptLayer::rebuild()
{
    const int shown = int(m_flow.showBenefitUpgradePrompt()) | int(m_flow.showNewUserWelcomePrompt()) << 1
        | int(m_flow.showOptimizationPlanPrompt()) << 2;
    setVisible(shown != 0);
    if (shown == m_shown)
        return;
    m_shown = shown;
    // A button of the old cards may be what changed the state.
    if (m_cards)
        m_cards->deleteLater();
    m_cards = nullptr;
    if (shown == 0)
        return;
    m_cards = new QWidget;
    auto *stack = new QGridLayout(m_cards);
    if (m_flow.showBenefitUpgradePrompt()) {
        stack->addWidget(new NewUserBenefitUpgradePromptView(m_flow.benefitRemainingDaysText(), m_flow.isCodingPlanMember(),
                                                             m_urlOpener, [this] { m_flow.completeBenefitUpgrade(); }),
                         0, 0, Qt::AlignCenter);
    }
    if (m_flow.showNewUserWelcomePrompt())
        stack->addWidget(new NewUserWelcomePromptView(m_flow), 0, 0, Qt::AlignCenter);
    if (m_flow.showOptimizationPlanPrompt()) {
        stack->addWidget(new NewUserOptimizationPromptView([this] { m_flow.chooseOptimizationPlan(true); },
                                                           [this] { m_flow.chooseOptimizationPlan(false); }),
                         0, 0, Qt::AlignCenter);
    }
    static_cast<QGridLayout *>(layout())->addWidget(m_cards, 0, 0);
}
