#pragma once

#include "ui/dashboard/history/HistoryActionMenuView.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class DashboardWindowState;
class QWidget;

// The history action menu laid over a view that shows a history header: the menu at its place
// by the header's button, over a clear backdrop that closes it with a click once the opening
// click is safely over (before that, clicks pass through to what lies below). A press anywhere
// else closes it the same way, Escape and the host's hiding at once; it fades and grows in and
// out in 0.12 s. Shown while the menu is open, the header publishes its button and batch mode is
// off.
class HistoryActionMenuLayer final : public QObject
{
    Q_OBJECT

public:
    struct Placement
    {
        // The header's menu button in the host's space, when published.
        std::function<std::optional<QRectF>()> anchor;
        // The menu's centre from the button's bounds and the host's size.
        std::function<QPointF(const QRectF &anchorBounds, const QSizeF &containerSize)> position;
    };

    // `onBatchDelete` is what the menu's batch entry does besides closing the menu.
    HistoryActionMenuLayer(DashboardWindowState &state, QWidget &host, Placement placement, std::function<void()> onBatchDelete);

    HistoryActionMenuView *menu() const { return m_menu; }
    QWidget *backdrop() const { return m_backdrop; }
    // Shows, places or hides the menu after a change of the state or of the host.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestClearHistory();
    void close();

    DashboardWindowState &m_state;
    QWidget &m_host;
    const Placement m_placement;
    const std::function<void()> m_onBatchDelete;
    QPointer<QWidget> m_backdrop;
    QPointer<HistoryActionMenuView> m_menu;
};
