#include "ui/dashboard/history/HistoryActionMenuLayer.h"

#include "ui/dashboard/history/HistoryActionMenuPlacement.h"
#include "ui/dashboard/history/HistoryActionMenuView.h"

#include "ui/dashboard/ViewTransition.h"

#include "dashboard/DashboardWindowState.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The menu grows from 0.98 about its top-trailing corner as it fades in, and goes the same way.
const ViewTransition menuTransition = ViewTransition::scaleAndFade(0.98, {1, 0});

DashboardAnimation menuAnimation()
{
    return DashboardAnimation::easeOut(std::chrono::milliseconds(120));
}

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
        close();
        return;
    }
    if (!m_backdrop) {
        m_backdrop = new MenuBackdrop(m_state.historyPanel, &m_host);
        m_backdrop->show();
    }
    if (!m_menu) {
        m_menu = new HistoryActionMenuView([this] { requestClearHistory(); }, m_onBatchDelete, &m_host);
        // It takes the keys while open, for Escape.
        m_menu->setFocusPolicy(Qt::StrongFocus);
        m_menu->installEventFilter(this);
        m_menu->show();
        m_menu->setFocus(Qt::PopupFocusReason);
        qApp->installEventFilter(this);
        menuTransition.present(*m_menu, menuAnimation());
    }
    m_backdrop->setGeometry(m_host.rect());
    m_backdrop->setAttribute(Qt::WA_TransparentForMouseEvents, !panel.isHistoryActionMenuDismissArmed());
    const QPointF centre = m_placement.position(*anchor, QSizeF(m_host.size()));
    m_menu->move((centre - QPointF(historymenu::menuSize.width() / 2, historymenu::menuSize.height() / 2)).toPoint());
    m_backdrop->raise();
    m_menu->raise();
}

void HistoryActionMenuLayer::close()
{
    if (!m_menu && !m_backdrop)
        return;
    qApp->removeEventFilter(this);
    // Deleted later: the click that closed the menu may still be running in it.
    if (m_backdrop) {
        m_backdrop->hide();
        m_backdrop->deleteLater();
    }
    if (m_menu) {
        m_menu->removeEventFilter(this);
        menuTransition.dismiss(m_menu, menuAnimation());
    }
    m_backdrop = nullptr;
    m_menu = nullptr;
}

bool HistoryActionMenuLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            refresh();
        else if (event->type() == QEvent::Hide)
            m_state.historyPanel.setHistoryActionMenuPresented(false);
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_menu && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_state.historyPanel.setHistoryActionMenuPresented(false);
        return true;
    }
    // A press outside the menu, anywhere, closes it once its opening click is over; the press
    // still reaches what it landed on.
    if (event->type() == QEvent::MouseButtonPress && m_menu && watched->isWidgetType()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QRect menuArea(m_menu->mapToGlobal(QPoint(0, 0)), m_menu->size());
        if (!menuArea.contains(press->globalPosition().toPoint()) && watched != m_backdrop)
            m_state.historyPanel.dismissHistoryActionMenuFromOutside();
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_HistoryActionMenuLayer.cpp"
