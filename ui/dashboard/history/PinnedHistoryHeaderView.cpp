#include "ui/dashboard/history/PinnedHistoryHeaderView.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/HistoryActionMenuLayer.h"
#include "ui/dashboard/history/HistoryActionMenuPlacement.h"
#include "ui/dashboard/history/HistoryActionMenuView.h"
#include "ui/dashboard/history/HistoryHeaderView.h"

#include "dashboard/DashboardWindowState.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int sidePadding = 24;
// Room under the header for the menu and its shadow while it is open.
constexpr int menuRoom = 6 + int(historymenu::menuSize.height()) + 24;

} // namespace

PinnedHistoryHeaderView::PinnedHistoryHeaderView(DashboardWindowState &state, QWidget &host, qreal contentTopInset)
    : QWidget(&host)
    , m_state(state)
    , m_host(host)
    , m_contentTopInset(int(contentTopInset))
{
    setObjectName(QStringLiteral("pinnedHistoryHeader"));
    m_header = new HistoryHeaderView(m_state.historyPanel, 0, true,
                                     {[this] { m_state.historyMutations.resetHistoryBatchDeleteState(); },
                                      [this] { m_state.historyMutations.presentBatchDeleteDialog(); }},
                                     this);
    m_menuLayer = new HistoryActionMenuLayer(
        m_state, *this,
        {[this]() -> std::optional<QRectF> { return isHidden() ? std::nullopt : m_header->menuAnchor(this); },
         &historymenu::pinnedHistoryActionMenuPosition},
        [this] {
            m_state.historyMutations.setHistoryBatchDeleteMode(true);
            m_state.historyPanel.setHistoryActionMenuPresented(false);
        });
    host.installEventFilter(this);
    connect(&m_state, &DashboardWindowState::changed, this, &PinnedHistoryHeaderView::refresh);
    connect(&m_state.history, &DashboardHistoryState::activeMessageSectionLabelChanged, this, &PinnedHistoryHeaderView::refresh);
    refresh();
}

int PinnedHistoryHeaderView::stackHeight() const
{
    return m_contentTopInset + m_header->sizeHint().height();
}

void PinnedHistoryHeaderView::refresh()
{
    const QList<MessageSection> &sections = m_state.history.messageSections();
    const bool pinned = m_state.history.isHistoryHeaderPinned(m_state.historyPanel.isStatsCollapsed());
    setVisible(pinned);
    if (!pinned) {
        m_menuLayer->refresh();
        return;
    }
    const QString &active = m_state.history.activeMessageSectionLabel();
    m_header->setLabel(!active.isEmpty() ? active : sections.first().label);
    const HistoryMutations &mutations = m_state.historyMutations;
    m_header->setBatchMode(mutations.isHistoryBatchDeleteMode(), mutations.selectedBatchHistoryIDs().size());
    place();
    raise();
    m_menuLayer->refresh();
    // Until the menu's outside click is armed, clicks beside the menu reach the page below.
    if (m_menuLayer->menu() && !m_state.historyPanel.isHistoryActionMenuDismissArmed())
        setMask(QRegion(0, 0, width(), stackHeight()) + QRegion(m_menuLayer->menu()->geometry()));
    else
        clearMask();
}

void PinnedHistoryHeaderView::place()
{
    const bool menuOpen = m_state.historyPanel.isHistoryActionMenuPresented()
        && !m_state.historyMutations.isHistoryBatchDeleteMode();
    setGeometry(0, 0, m_host.width(), stackHeight() + (menuOpen ? menuRoom : 0));
    m_header->setGeometry(sidePadding, m_contentTopInset, std::max(0, width() - 2 * sidePadding), m_header->sizeHint().height());
}

bool PinnedHistoryHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void PinnedHistoryHeaderView::paintEvent(QPaintEvent *)
{
    // Only the header's band is opaque; the room kept for the menu stays clear.
    QPainter(this).fillRect(QRect(0, 0, width(), stackHeight()), dashboardpalette::detailPaneBackground());
}

#include "moc_PinnedHistoryHeaderView.cpp"
