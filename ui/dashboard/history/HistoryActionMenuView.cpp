#include "ui/dashboard/history/HistoryActionMenuView.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/HistoryActionIcon.h"
#include "ui/dashboard/history/HistoryActionMenuPlacement.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

using MenuAction = HistoryActionMenuView::Action;

struct RowLook
{
    MenuAction action;
    const char *asset;
    const char *symbol;
    const char *titleKey;
};

constexpr RowLook rows[] = {
    {MenuAction::clearHistory, "icon_history_menu_clear", "broom", "roda_dashboard_history_clear"},
    {MenuAction::batchDelete, "icon_history_menu_batch_delete", "line.3.horizontal.decrease.circle",
     "roda_dashboard_history_batch_delete_menu"},
};

// One row of the menu: icon and title, highlighted while the menu says it is hovered.
class MenuRow final : public QAbstractButton
{
public:
    MenuRow(const RowLook &look, HistoryActionMenuView &menu)
        : QAbstractButton(&menu)
        , m_action(look.action)
        , m_menu(menu)
    {
        setText(localizedString(QString::fromLatin1(look.titleKey)));
        setFont(viewstyle::systemFont(14));
        setFixedHeight(36);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        auto *icon = new HistoryActionIcon(QString::fromLatin1(look.asset), QString::fromLatin1(look.symbol), {20, 20},
                                           dashboardpalette::contentSecondaryText(), this);
        icon->move(8, 8);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        m_menu.setRowHovered(m_action, true);
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_menu.setRowHovered(m_action, false);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_menu.hoveredAction() == m_action) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, dashboardpalette::hoverFill());
        }
        const QRectF titleBox(8 + 20 + 6, 0, width() - (8 + 20 + 6) - 8, height());
        painter.setPen(dashboardpalette::contentSecondaryText());
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, titleBox.width()));
    }

private:
    const MenuAction m_action;
    HistoryActionMenuView &m_menu;
};

} // namespace

HistoryActionMenuView::HistoryActionMenuView(std::function<void()> onClearHistory, std::function<void()> onBatchDelete,
                                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyActionMenu"));
    setFixedSize(historymenu::menuSize.toSize());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    for (const RowLook &look : rows) {
        auto *row = new MenuRow(look, *this);
        row->setObjectName(look.action == Action::clearHistory ? QStringLiteral("historyMenuClear")
                                                               : QStringLiteral("historyMenuBatchDelete"));
        const std::function<void()> &onClick = look.action == Action::clearHistory ? onClearHistory : onBatchDelete;
        connect(row, &QAbstractButton::clicked, this, [onClick] { onClick(); });
        column->addWidget(row);
    }
    setGraphicsEffect(new CardShadowEffect(8, {{0.03, 20, 0}, {0.08, 8, 4}}, this));
}

void HistoryActionMenuView::setRowHovered(Action action, bool hovered)
{
    if (hovered)
        m_hoveredAction = action;
    else if (m_hoveredAction == action)
        m_hoveredAction.reset();
    update();
    for (QWidget *row : findChildren<QAbstractButton *>())
        row->update();
}

void HistoryActionMenuView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Qt::white);
}

#include "moc_HistoryActionMenuView.cpp"
