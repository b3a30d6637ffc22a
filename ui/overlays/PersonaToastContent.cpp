#include "ui/overlays/PersonaToastContent.h"

#include "ui/overlays/PersonaToastController.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr qreal marginX = 8;
constexpr qreal marginY = 6;
constexpr qreal paddingX = 16;
constexpr qreal paddingY = 10;
constexpr qreal cardCornerRadius = 16;
constexpr int maximumLines = 2;

} // namespace

PersonaToastContent::PersonaToastContent(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PersonaToastContent::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

QPainterPath PersonaToastContent::cardShape(QSizeF size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(marginX, marginY, -marginX, -marginY), cardCornerRadius,
                        cardCornerRadius);
    return path;
}

QStringList PersonaToastContent::displayedLines(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty())
        return {};
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maximumLines - 1) {
            // The last line allowed takes the rest of the text, cut short if it does not fit.
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void PersonaToastContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = cardShape(size());
    painter.fillPath(card, QColor::fromRgbF(0, 0, 0, 0.82f));
    QPen outline(QColor::fromRgbF(1, 1, 1, 0.08f), 0.5);
    outline.setJoinStyle(Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.strokePath(card, outline);

    const QFont &font = PersonaToastController::toastFont();
    const QRectF textArea = rect().toRectF().adjusted(marginX + paddingX, marginY + paddingY, -(marginX + paddingX),
                                                      -(marginY + paddingY));
    const QStringList lines = displayedLines(m_text, font, textArea.width());
    const qreal lineHeight = PersonaToastController::lineHeight();
    const qreal blockHeight = lineHeight * qreal(lines.size());
    qreal top = textArea.top() + (textArea.height() - blockHeight) / 2;
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.95f));
    for (const QString &line : lines) {
        painter.drawText(QRectF(textArea.left(), top, textArea.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineHeight;
    }
}
