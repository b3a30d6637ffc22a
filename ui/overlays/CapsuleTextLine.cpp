#include "ui/overlays/CapsuleTextLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// How much closer the letters of a text too wide for its line are drawn.
constexpr qreal tightening = -0.3;

} // namespace

CapsuleTextLine::CapsuleTextLine(QFont font, QColor colour, qreal minimumScale, Qt::TextElideMode elision, QWidget *parent)
    : QWidget(parent)
    , m_font(std::move(font))
    , m_colour(std::move(colour))
    , m_minimumScale(minimumScale)
    , m_elision(elision)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fade = std::clamp(value.toReal(), 0.0, 1.0);
        update();
    });
}

void CapsuleTextLine::setText(const QString &text, const CapsuleAnimation &animation)
{
    if (text == m_text)
        return;
    m_animation.stop();
    m_previousText = m_text;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    m_fade = 1;
    if (animation.duration.count() > 0 && isVisible()) {
        m_fade = 0;
        m_animation.setDuration(int(animation.duration.count()));
        m_animation.setEasingCurve(animation.easing);
        m_animation.start();
    }
    update();
}

QSize CapsuleTextLine::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

QSize CapsuleTextLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void CapsuleTextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_fade < 1) {
        painter.setOpacity(1 - m_fade);
        drawFitted(painter, m_previousText);
    }
    painter.setOpacity(m_fade);
    drawFitted(painter, m_text);
}

void CapsuleTextLine::drawFitted(QPainter &painter, const QString &text) const
{
    if (text.isEmpty())
        return;
    const qreal available = width();
    QFont font = m_font;
    qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    if (textWidth > available) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, tightening);
        textWidth = QFontMetricsF(font).horizontalAdvance(text);
    }
    const qreal scale = textWidth > available ? std::max(m_minimumScale, available / textWidth) : 1.0;
    const QFontMetricsF metrics(font);
    painter.save();
    painter.translate(0, height() / 2.0);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(m_colour);
    const QString shown = metrics.elidedText(text, m_elision, available / scale);
    painter.drawText(QPointF(0, (metrics.ascent() - metrics.descent()) / 2), shown);
    painter.restore();
}

#include "moc_CapsuleTextLine.cpp"
