#include "ui/dashboard/DetailPane.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/ViewTransition.h"

#include "dashboard/DashboardWindowState.h"

#include <QPainter>
#include <QVBoxLayout>

DetailPane::DetailPane(DashboardWindowState &state, DashboardSlots slots, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_slots(std::move(slots))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &DashboardWindowState::changed, this, &DetailPane::refresh);
    refresh();
}

DetailPane::Content DetailPane::wantedContent() const
{
    switch (m_state.navigation.activeRoute()) {
    case SidebarRoute::dictionary:
        return Content::dictionary;
    case SidebarRoute::style:
        return Content::style;
    case SidebarRoute::home:
    case SidebarRoute::settings:
    case SidebarRoute::points:
    case SidebarRoute::help:
        break;
    }
    return m_state.newUser.showNewUserGuide() ? Content::newUserGuide : Content::home;
}

void DetailPane::refresh()
{
    const Content wanted = wantedContent();
    if (m_content == wanted)
        return;
    m_content = wanted;
    // The pages cross-fade: the old one leaves the layout and fades where it stood.
    const DashboardAnimation crossFade = DashboardAnimation::easeInOut(std::chrono::milliseconds(200));
    if (m_page)
        layout()->removeWidget(m_page);
    ViewTransition::fade().dismiss(m_page, crossFade);
    if (m_content != Content::newUserGuide)
        m_state.pageActions.onboardingHomepageLeft();
    const DashboardSlots::View *view = nullptr;
    switch (wanted) {
    case Content::home:
        view = &m_slots.homePage;
        m_state.actions.loadFissionDataOnce();
        break;
    case Content::newUserGuide:
        view = &m_slots.newUserGuide;
        m_state.actions.loadFissionDataOnce();
        m_state.pageActions.trackOnboardingHomepageIfNeeded();
        break;
    case Content::dictionary:
        view = &m_slots.dictionaryPage;
        break;
    case Content::style:
        view = &m_slots.personaPage;
        break;
    }
    m_page = *view ? (*view)(m_state, this) : nullptr;
    if (!m_page)
        return;
    layout()->addWidget(m_page);
    if (isVisible()) {
        // Shown where the layout puts it before it fades in.
        layout()->activate();
        ViewTransition::fade().present(*m_page, crossFade);
    }
}

void DetailPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), dashboardpalette::detailPaneBackground());
}

#include "moc_DetailPane.cpp"
