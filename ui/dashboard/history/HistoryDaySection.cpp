#include "ui/dashboard/history/HistoryDaySection.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/RodaMessageRow.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The white card of one day's records, with a thin outline.
class HistoryCard final : public QWidget
{
public:
    explicit HistoryCard(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("historyCard"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(shape, dashboardpalette::cardBackground());
        painter.setPen(QPen(dashboardpalette::hoverFill(), 1));
        painter.drawPath(shape);
    }
};

QWidget *rowDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("historyRowDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, dashboardpalette::hoverFill());
    line->setPalette(colours);
    return line;
}

} // namespace

HistoryDaySection::HistoryDaySection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historySection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("historySectionLabel"));
    m_label->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*m_label, dashboardpalette::contentBodyText());
    column->addWidget(m_label);
    m_card = new HistoryCard(this);
    m_cardRows = new QVBoxLayout(m_card);
    m_cardRows->setContentsMargins(0, 0, 0, 0);
    m_cardRows->setSpacing(0);
    column->addWidget(m_card);
}

void HistoryDaySection::setLabel(const QString &label, bool shown)
{
    m_label->setText(label);
    m_label->setVisible(shown);
}

QString HistoryDaySection::label() const
{
    return m_label->text();
}

bool HistoryDaySection::isLabelShown() const
{
    return !m_label->isHidden();
}

void HistoryDaySection::setRows(const QList<RodaMessageRow *> &rows)
{
    if (this->rows() == rows)
        return;
    while (QLayoutItem *item = m_cardRows->takeAt(0)) {
        if (item->widget() && item->widget()->objectName() == QLatin1String("historyRowDivider"))
            delete item->widget();
        delete item;
    }
    m_rows.clear();
    for (RodaMessageRow *row : rows) {
        if (!m_rows.isEmpty())
            m_cardRows->addWidget(rowDivider(m_card));
        // A kept row is not re-parented: that would hide it and drop its hover.
        if (row->parentWidget() != m_card)
            row->setParent(m_card);
        m_cardRows->addWidget(row);
        row->show();
        m_rows.append(row);
    }
}

QList<RodaMessageRow *> HistoryDaySection::rows() const
{
    QList<RodaMessageRow *> rows;
    for (const QPointer<RodaMessageRow> &row : m_rows) {
        if (row)
            rows.append(row);
    }
    return rows;
}
