#include "app/DashboardUpdatePrompt.h"

#include "dashboard/DashboardNavigation.h"
#include "ui/update/VersionUpdatePromptView.h"
#include "update/VersionUpdateController.h"

DashboardUpdatePrompt::DashboardUpdatePrompt(VersionUpdateController &controller, DashboardNavigation &navigation,
                                             QObject *parent)
    : DashboardUpdatePromptSlot(parent)
    , m_controller(controller)
    , m_navigation(navigation)
{
    connect(&controller, &VersionUpdateController::presentedReleaseChanged, this, [this] {
        refreshCard();
        Q_EMIT changed();
    });
    connect(&controller, &VersionUpdateController::updateStateChanged, this, [this] {
        refreshCard();
        Q_EMIT changed();
    });
}

bool DashboardUpdatePrompt::isPresented() const
{
    return m_controller.presentedRelease().has_value();
}

bool DashboardUpdatePrompt::isForced() const
{
    return m_controller.isPresentedReleaseForced();
}

DashboardUpdatePromptSlot::Placement DashboardUpdatePrompt::placement() const
{
    using Kind = VersionUpdateState::Kind;
    const Kind kind = m_controller.updateState().kind;
    return kind == Kind::Failed || kind == Kind::Success || kind == Kind::Installed ? Placement::bottomTrailing
                                                                                    : Placement::bottomLeading;
}

QWidget *DashboardUpdatePrompt::makePrompt(QWidget *parent)
{
    const std::optional<AppReleaseInfo> release = m_controller.presentedRelease();
    if (!release)
        return nullptr;
    auto *card = new VersionUpdatePromptView(*release, m_controller.updateState(), parent);
    connect(card, &VersionUpdatePromptView::confirmRequested, &m_controller, &VersionUpdateController::confirmPresentedPrompt);
    connect(card, &VersionUpdatePromptView::dismissRequested, &m_controller, &VersionUpdateController::dismissPrompt);
    connect(card, &VersionUpdatePromptView::restartRequested, &m_controller, &VersionUpdateController::restartIntoUpdate);
    connect(card, &VersionUpdatePromptView::viewMoreRequested, this,
            [this] { m_navigation.openSettings(AccountPanelNav::about); });
    m_card = card;
    return card;
}

// The card shows the release and state of now: the window keeps one card while a release is
// presented and this one follows every change.
void DashboardUpdatePrompt::refreshCard()
{
    const std::optional<AppReleaseInfo> release = m_controller.presentedRelease();
    if (m_card && release)
        m_card->setContent(*release, m_controller.updateState());
}

#include "moc_DashboardUpdatePrompt.cpp"
