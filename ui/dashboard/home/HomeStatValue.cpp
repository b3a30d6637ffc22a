#include "ui/dashboard/home/HomeStatValue.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

HomeStatValue::HomeStatValue(const QString &text, homestatruns::TextMeasurer measure, QWidget *parent)
    : QWidget(parent)
    , m_measure(std::move(measure))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void HomeStatValue::setText(const QString &text)
{
    if (text == m_cachedText && !m_cachedLayout.segments.isEmpty())
        return;
    m_cachedText = text;
    m_cachedLayout = homestatruns::segments(text, m_measure);
    setFixedSize(sizeHint());
    update();
}

QSize HomeStatValue::sizeHint() const
{
    return QSize(viewstyle::widgetLength(m_cachedLayout.totalWidth), int(homestatruns::valueHeight));
}

void HomeStatValue::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setPen(dashboardpalette::contentPrimaryText());
    for (const homestatruns::Segment &segment : m_cachedLayout.segments) {
        const QFont font = viewstyle::systemFont(segment.fontSize, QFont::DemiBold);
        painter.setFont(font);
        // The segment's top left is where its line box starts; text is drawn from the baseline.
        painter.drawText(QPointF(segment.x, segment.y + QFontMetricsF(font).ascent()), segment.text);
    }
}

#include "moc_HomeStatValue.cpp"
