#include "ui/dashboard/home/HomeGreetingLine.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal chipHorizontalInset = 8;
constexpr qreal chipVerticalInset = 4;
constexpr qreal chipCornerRadius = 10;

QFont chipFont()
{
    return viewstyle::systemFont(16, QFont::DemiBold);
}

qreal chipHeight()
{
    return QFontMetricsF(chipFont()).height() + 2 * chipVerticalInset;
}

} // namespace

HomeGreetingLine::Fitted HomeGreetingLine::fit(qreal available, const Widths &natural)
{
    const qreal name = std::max(natural.name, minimumNameWidth);
    const qreal room = available - natural.greetingWord - natural.wording - natural.chip - 4 * spacing;
    if (room >= name + natural.suffix)
        return {name, natural.suffix};
    if (room - natural.suffix >= minimumNameWidth)
        return {room - natural.suffix, natural.suffix};
    return {minimumNameWidth, std::max<qreal>(room - minimumNameWidth, 0)};
}

HomeGreetingLine::HomeGreetingLine(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeGreetingLine::setTexts(const Texts &texts)
{
    if (texts == m_texts)
        return;
    m_texts = texts;
    updateGeometry();
    update();
}

QFont HomeGreetingLine::greetingFont() const
{
    return viewstyle::systemFont(m_texts.fontSize, QFont::DemiBold);
}

HomeGreetingLine::Widths HomeGreetingLine::naturalWidths() const
{
    const QFontMetricsF greeting(greetingFont());
    const auto width = [&](const QString &text) { return std::ceil(greeting.horizontalAdvance(text)); };
    return {width(m_texts.greetingWord), width(m_texts.name), width(m_texts.wording),
            std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(m_texts.hotkey)) + 2 * chipHorizontalInset,
            width(m_texts.suffix)};
}

QSize HomeGreetingLine::sizeHint() const
{
    const Widths natural = naturalWidths();
    const qreal total = natural.greetingWord + std::max(natural.name, minimumNameWidth) + natural.wording + natural.chip
        + natural.suffix + 4 * spacing;
    return QSize(viewstyle::widgetLength(total), minimumSizeHint().height());
}

QSize HomeGreetingLine::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(std::max(QFontMetricsF(greetingFont()).height(), chipHeight()))));
}

void HomeGreetingLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Widths natural = naturalWidths();
    const Fitted fitted = fit(width(), natural);
    const QFont font = greetingFont();
    const qreal centre = height() / 2.0;
    qreal x = 0;
    const auto drawText = [&](const QString &text, qreal width, const QFont &textFont, const QColor &color) {
        const QFontMetricsF textMetrics(textFont);
        painter.setFont(textFont);
        painter.setPen(color);
        const QString shown = textMetrics.elidedText(text, Qt::ElideRight, width + 0.5);
        painter.drawText(QPointF(x, centre - textMetrics.height() / 2 + textMetrics.ascent()), shown);
    };
    const QColor &body = dashboardpalette::contentBodyText();
    drawText(m_texts.greetingWord, natural.greetingWord, font, body);
    x += natural.greetingWord + spacing;
    drawText(m_texts.name, fitted.name, font, body);
    x += fitted.name + spacing;
    drawText(m_texts.wording, natural.wording, font, body);
    x += natural.wording + spacing;

    const QRectF chip(x, centre - chipHeight() / 2, natural.chip, chipHeight());
    QPainterPath outline;
    outline.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), chipCornerRadius, chipCornerRadius);
    painter.setPen(QPen(dashboardpalette::hoverFill(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    x += chipHorizontalInset;
    drawText(m_texts.hotkey, natural.chip - 2 * chipHorizontalInset, chipFont(), dashboardpalette::contentPrimaryText());
    x = chip.right() + spacing;
    drawText(m_texts.suffix, fitted.suffix, font, body);
}

#include "moc_HomeGreetingLine.cpp"
