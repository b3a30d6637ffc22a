#include "ui/onboarding/ProgressDotsView.h"

#include "ui/onboarding/OnboardingPalette.h"

#include <QPainter>

ProgressDotsView::ProgressDotsView(int activeIndex, int total, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_activeIndex(activeIndex)
    , m_total(qMax(0, total))
    , m_scale(scale)
{
    setFixedSize(qRound(56 * scale), qRound(8 * scale));
}

void ProgressDotsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal dot = 8 * m_scale;
    const qreal rowWidth = m_total * dot + qMax(0, m_total - 1) * dot;
    qreal x = (width() - rowWidth) / 2;
    for (int index = 0; index < m_total; ++index) {
        painter.setBrush(index == m_activeIndex ? OnboardingPalette::accent : OnboardingPalette::inactiveDot);
        painter.drawEllipse(QRectF(x, 0, dot, dot));
        x += 2 * dot;
    }
}

#include "moc_ProgressDotsView.cpp"
