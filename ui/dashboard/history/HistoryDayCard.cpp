#include "ui/dashboard/history/HistoryDayCard.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/RodaMessageRow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int dividerHeight = 1;

QWidget *rowDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("historyRowDivider"));
    line->setFixedHeight(dividerHeight);
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, dashboardpalette::hoverFill());
    line->setPalette(colours);
    return line;
}

// The height a column layout would give the row at `width`.
int rowHeight(const RodaMessageRow &row, int width)
{
    const int height = row.hasHeightForWidth() ? row.heightForWidth(width) : -1;
    return height >= 0 ? height : row.sizeHint().expandedTo(row.minimumSizeHint()).height();
}

} // namespace

HistoryDayCard::HistoryDayCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void HistoryDayCard::setRows(const QList<RodaMessageRow *> &rows)
{
    if (this->rows() == rows)
        return;
    m_rows.clear();
    for (RodaMessageRow *row : rows) {
        // A kept row is not re-parented: that would hide it and drop its hover.
        if (row->parentWidget() != this)
            row->setParent(this);
        row->show();
        m_rows.append(row);
    }
    while (m_dividers.size() > std::max<qsizetype>(rows.size() - 1, 0))
        delete m_dividers.takeLast();
    while (m_dividers.size() < rows.size() - 1)
        m_dividers.append(rowDivider(this));
    relayout();
}

QList<RodaMessageRow *> HistoryDayCard::rows() const
{
    QList<RodaMessageRow *> rows;
    for (const QPointer<RodaMessageRow> &row : m_rows) {
        if (row)
            rows.append(row);
    }
    return rows;
}

QList<RodaMessageRow *> HistoryDayCard::shownRows() const
{
    QList<RodaMessageRow *> shown = rows();
    shown.removeIf([](const RodaMessageRow *row) { return row->isHidden(); });
    return shown;
}

int HistoryDayCard::heightForWidth(int width) const
{
    return m_heights.height(width, [this](int at) {
        const QList<RodaMessageRow *> shown = shownRows();
        int height = std::max<int>(int(shown.size()) - 1, 0) * dividerHeight;
        for (const RodaMessageRow *row : shown)
            height += rowHeight(*row, at);
        return height;
    });
}

QSize HistoryDayCard::sizeHint() const
{
    int width = 0;
    for (const RodaMessageRow *row : shownRows())
        width = std::max(width, row->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize HistoryDayCard::minimumSizeHint() const
{
    int width = 0;
    for (const RodaMessageRow *row : shownRows())
        width = std::max(width, row->minimumSizeHint().width());
    return {width, 0};
}

bool HistoryDayCard::event(QEvent *event)
{
    // A row's height changed (its content, or it was hidden): the card is measured afresh.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void HistoryDayCard::relayout()
{
    m_heights.clear();
    updateGeometry();
    placeRows();
}

void HistoryDayCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void HistoryDayCard::placeRows()
{
    const QList<RodaMessageRow *> shown = shownRows();
    int top = 0;
    for (qsizetype index = 0; index < shown.size(); ++index) {
        if (index > 0) {
            m_dividers[index - 1]->setGeometry(0, top, width(), dividerHeight);
            m_dividers[index - 1]->show();
            top += dividerHeight;
        }
        const int height = rowHeight(*shown[index], width());
        shown[index]->setGeometry(0, top, width(), height);
        top += height;
    }
    // Below the last shown row there is no divider.
    for (qsizetype index = std::max<qsizetype>(shown.size() - 1, 0); index < m_dividers.size(); ++index)
        m_dividers[index]->hide();
}

void HistoryDayCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(shape, dashboardpalette::cardBackground());
    painter.setPen(QPen(dashboardpalette::hoverFill(), 1));
    painter.drawPath(shape);
}
