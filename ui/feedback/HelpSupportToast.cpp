#include "ui/feedback/HelpSupportToast.h"

#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int markSide = 16;

QString text()
{
    return localizedString(QStringLiteral("roda_dashboard_help_sheet_toast"));
}

QFont textFont()
{
    return viewstyle::systemFont(14, QFont::Medium);
}

void paintCheckmark(QPainter &painter, const QRectF &box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(51, 231, 114));
    painter.drawEllipse(box);
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
    tick.lineTo(box.left() + box.width() * 0.72, box.top() + box.height() * 0.36);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

} // namespace

HelpSupportToast::HelpSupportToast(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

QSize HelpSupportToast::sizeHint() const
{
    return {20 + markSide + 8 + QFontMetrics(textFont()).horizontalAdvance(text()) + 20,
            12 + std::max(markSide, QFontMetrics(textFont()).height()) + 12};
}

void HelpSupportToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, Qt::white);
    QColor tint(51, 231, 114);
    tint.setAlphaF(0.1f);
    painter.fillPath(shape, tint);
    QColor border(65, 204, 116);
    border.setAlphaF(0.2f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    paintCheckmark(painter, QRectF(20, (height() - markSide) / 2.0, markSide, markSide));
    painter.setFont(textFont());
    painter.setPen(QColor(31, 31, 31));
    painter.drawText(QRectF(20 + markSide + 8, 0, width() - markSide - 48, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

#include "moc_HelpSupportToast.cpp"
