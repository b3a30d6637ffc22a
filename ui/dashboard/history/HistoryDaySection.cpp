#include "ui/dashboard/history/HistoryDaySection.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/HistoryDayCard.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QVBoxLayout>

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
    m_card = new HistoryDayCard(this);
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
    m_card->setRows(rows);
}

QList<RodaMessageRow *> HistoryDaySection::rows() const
{
    return m_card->rows();
}
