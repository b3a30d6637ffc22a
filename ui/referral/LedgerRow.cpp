#include "ui/referral/LedgerRow.h"

#include "referral/LedgerEntryTexts.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

const QColor LedgerRow::titleColor(24, 24, 27);
const QColor LedgerRow::dateColor(110, 110, 115);
const QColor LedgerRow::negativeColor(229, 72, 72);
const QColor LedgerRow::positiveColor(27, 128, 86);
const QColor LedgerRow::backgroundColor(247, 247, 249);

namespace {

QLabel *label(const QString &text, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(viewstyle::systemFont(size, weight));
    viewstyle::setTextColor(*result, color);
    return result;
}

} // namespace

LedgerRow::LedgerRow(const FissionLedgerEntry &entry, const QString &dateLine, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_title(label(LedgerEntryTexts::title(entry), 14, QFont::DemiBold, titleColor, this))
    , m_date(label(dateLine, 12, QFont::Normal, dateColor, this))
    , m_amount(
          label(LedgerEntryTexts::amount(entry.amount), 16, QFont::Bold, entry.amount < 0 ? negativeColor : positiveColor, this))
{
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_date);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addLayout(texts);
    row->addStretch(1);
    row->addWidget(m_amount, 0, Qt::AlignVCenter);
}

QString LedgerRow::titleText() const
{
    return m_title->text();
}

QString LedgerRow::dateText() const
{
    return m_date->text();
}

QString LedgerRow::amountText() const
{
    return m_amount->text();
}

QColor LedgerRow::amountColor() const
{
    return m_amount->palette().color(QPalette::WindowText);
}

void LedgerRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, backgroundColor);
}

#include "moc_LedgerRow.cpp"
