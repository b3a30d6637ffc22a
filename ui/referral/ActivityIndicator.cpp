#include "ui/referral/ActivityIndicator.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int spokeCount = 12;

} // namespace

ActivityIndicator::ActivityIndicator(qreal diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(color)
{
    setFixedSize(sizeHint());
    m_turn.setInterval(80);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokeCount;
        update();
    });
}

QSize ActivityIndicator::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return {side, side};
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = m_diameter / 2.0;
    QPen pen(m_color, std::max(1.5, m_diameter / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        const int age = (m_step - spoke + spokeCount) % spokeCount;
        QColor color = m_color;
        color.setAlphaF(float(1.0 - 0.75 * age / (spokeCount - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        const qreal angle = 2 * M_PI * spoke / spokeCount - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * radius * 0.5, direction * (radius - pen.widthF() / 2));
    }
}

void ActivityIndicator::showEvent(QShowEvent *)
{
    m_turn.start();
}

void ActivityIndicator::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

#include "moc_ActivityIndicator.cpp"
