#include "ui/dashboard/history/HistoryActionMenuLayer.h"

#include "ui/dashboard/history/HistoryActionMenuPlacement.h"
#include "ui/dashboard/history/HistoryActionMenuView.h"

#include "dashboard/DashboardWindowState.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Clear; catches a click only once the menu's outside click is armed.
class MenuBackdrop final : public QWidget
{
public:
    MenuBackdrop(HistoryPanelState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
    {
        setObjectName(QStringLiteral("historyActionMenuBackdrop"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        m_state.dismissHistoryActionMenuFromOutside();
    }

private:
    HistoryPanelState &m_state;
};

} // namespace

HistoryActionMenuLayer::HistoryActionMenuLayer(DashboardWindowState &state, QWidget &host, Placement placement,
                                               std::function<void()> onBatchDelete)
    : QObject(&host)
    , m_state(state)
    , m_host(host)
    , m_placement(std::move(placement))
    , m_onBatchDelete(std::move(onBatchDelete))
{
    host.installEventFilter(this);
    connect(&m_state, &DashboardWindowState::changed, this, &HistoryActionMenuLayer::refresh);
}

void HistoryActionMenuLayer::requestClearHistory()
{
    m_state.historyPanel.setHistoryActionMenuPresented(false);
    m_state.historyMutations.presentClearHistoryDialog();
}

void HistoryActionMenuLayer::refresh()
{
    const HistoryPanelState &panel = m_state.historyPanel;
    const std::optional<QRectF> anchor = m_placement.anchor();
    const bool shown = anchor && panel.isHistoryActionMenuPresented() && !m_state.historyMutations.isHistoryBatchDeleteMode();
    if (!shown) {
        // Deleted later: the click that closed the menu may still be running in it.
        for (QWidget *widget : {static_cast<QWidget *>(m_backdrop), static_cast<QWidget *>(m_menu)}) {
            if (widget) {
                widget->hide();
                widget->deleteLater();
            }
        }
        m_backdrop = nullptr;
        m_menu = nullptr;
        return;
    }
    if (!m_backdrop) {
        m_backdrop = new MenuBackdrop(m_state.historyPanel, &m_host);
        m_backdrop->show();
    }
    if (!m_menu) {
        m_menu = new HistoryActionMenuView([this] { requestClearHistory(); }, m_onBatchDelete, &m_host);
        m_menu->show();
    }
    m_backdrop->setGeometry(m_host.rect());
    m_backdrop->setAttribute(Qt::WA_TransparentForMouseEvents, !panel.isHistoryActionMenuDismissArmed());
    const QPointF centre = m_placement.position(*anchor, QSizeF(m_host.size()));
    m_menu->move((centre - QPointF(historymenu::menuSize.width() / 2, historymenu::menuSize.height() / 2)).toPoint());
    m_backdrop->raise();
    m_menu->raise();
}

bool HistoryActionMenuLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        refresh();
    return QObject::eventFilter(watched, event);
}
