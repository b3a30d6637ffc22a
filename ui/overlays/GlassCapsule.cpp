#include "ui/overlays/GlassCapsule.h"

#include "ui/overlays/ImageBlur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr qreal highlightBlur = 18;
constexpr qreal glowBlur = 14;

// The colour with its opacity scaled.
QColor faded(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QPainterPath capsulePath(const QRectF &rect)
{
    QPainterPath path;
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A stroke that lies inside the capsule's edge: the capsule inset by half the line width.
void strokeInside(QPainter &painter, const QRectF &capsule, qreal lineWidth, const QBrush &brush)
{
    QPen pen(brush, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = lineWidth / 2;
    painter.drawPath(capsulePath(capsule.adjusted(inset, inset, -inset, -inset)));
}

QLinearGradient diagonal(const QRectF &rect, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// A transparent layer covering `area` (logical coordinates) at the device's pixel ratio, with a
// painter that draws in the same logical coordinates.
QImage layer(const QRectF &area, qreal pixelRatio)
{
    QImage image((area.size() * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

void beginLayer(QPainter &painter, const QRectF &area)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
}

QImage highlightLayer(const QRectF &area, const QRectF &capsule, qreal pixelRatio)
{
    QImage highlight = layer(area, pixelRatio);
    {
        QPainter painter(&highlight);
        beginLayer(painter, area);
        painter.fillPath(capsulePath(capsule), diagonal(capsule, faded(Qt::white, 0.18), faded(Qt::white, 0.03)));
    }
    highlight = blurred(highlight, highlightBlur * pixelRatio);
    // Masked by the capsule, with its antialiased edge.
    QImage mask = layer(area, pixelRatio);
    {
        QPainter painter(&mask);
        beginLayer(painter, area);
        painter.fillPath(capsulePath(capsule), Qt::white);
    }
    QPainter painter(&highlight);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), mask);
    return highlight;
}

QImage glowLayer(const QRectF &area, const QRectF &capsule, const QColor &accent, qreal pixelRatio)
{
    QImage glow = layer(area, pixelRatio);
    {
        QPainter painter(&glow);
        beginLayer(painter, area);
        strokeInside(painter, capsule, 1.2, faded(accent, 0.45));
    }
    return blurred(glow, glowBlur * pixelRatio);
}

QColor mixed(const QColor &from, const QColor &to, qreal progress)
{
    // The spring's overshoot would leave the colour range: the colour stops at its target.
    const auto mix = [progress](float a, float b) { return std::clamp(a + (b - a) * float(progress), 0.0f, 1.0f); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

} // namespace

GlassCapsule::GlassCapsule(QSize capsuleSize, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(capsuleSize + QSize(2 * glowMargin, 2 * glowMargin));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { step(value.toReal()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] { displayAppearance(m_toAccent, m_toTint); });
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
}

QRectF GlassCapsule::capsuleRect() const
{
    return QRectF(rect()).adjusted(glowMargin, glowMargin, -glowMargin, -glowMargin);
}

QPainterPath GlassCapsule::capsuleShape() const
{
    return capsulePath(capsuleRect());
}

void GlassCapsule::setAppearance(const QColor &accent, qreal tintOpacity, const CapsuleAnimation &animation)
{
    if (accent == m_toAccent && tintOpacity == m_toTint)
        return;
    m_animation.stop();
    m_fromAccent = m_shownAccent.isValid() ? m_shownAccent : accent;
    m_fromTint = m_shownAccent.isValid() ? m_shownTint : tintOpacity;
    m_toAccent = accent;
    m_toTint = tintOpacity;
    if (animation.duration.count() <= 0) {
        displayAppearance(accent, tintOpacity);
        return;
    }
    m_animation.setDuration(int(animation.duration.count()));
    m_animation.setEasingCurve(animation.easing);
    m_animation.start();
}

void GlassCapsule::step(qreal progress)
{
    displayAppearance(mixed(m_fromAccent, m_toAccent, progress), std::max(0.0, m_fromTint + (m_toTint - m_fromTint) * progress));
}

void GlassCapsule::displayAppearance(const QColor &accent, qreal tint)
{
    m_shownAccent = accent;
    m_shownTint = tint;
    update();
    Q_EMIT displayedAccentChanged(accent);
}

void GlassCapsule::paint(QPainter &painter, const QRectF &capsule, const QColor &accent, qreal tintOpacity)
{
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal spread = 3 * highlightBlur;
    const QRectF area = capsule.adjusted(-spread, -spread, spread, spread);
    const QPainterPath shape = capsulePath(capsule);

    QImage group = layer(area, pixelRatio);
    {
        QPainter layers(&group);
        beginLayer(layers, area);
        layers.fillPath(shape, faded(Qt::black, 0.28));
        // Qt has no plus-darker blend; multiplying darkens in the same way.
        layers.setCompositionMode(QPainter::CompositionMode_Multiply);
        layers.fillPath(shape, diagonal(capsule, faded(accent, tintOpacity), faded(Qt::black, 0.35)));
        layers.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layers.setOpacity(0.7);
        layers.drawImage(area.topLeft(), highlightLayer(area, capsule, pixelRatio));
        layers.setOpacity(1);
        strokeInside(layers, capsule, 0.9, diagonal(capsule, faded(Qt::white, 0.45), faded(Qt::white, 0.08)));
        layers.setCompositionMode(QPainter::CompositionMode_Screen);
        layers.setOpacity(0.45);
        layers.drawImage(area.topLeft(), glowLayer(area, capsule, accent, pixelRatio));
    }
    painter.drawImage(area.topLeft(), group);
}

void GlassCapsule::paintEvent(QPaintEvent *)
{
    if (!m_shownAccent.isValid())
        return;
    // The layers are blurred, so they are drawn again only when the look changes, not for every
    // repaint of a child.
    const qreal pixelRatio = devicePixelRatioF();
    if (m_picture.size() != size() * pixelRatio || m_pictureAccent != m_shownAccent || m_pictureTint != m_shownTint) {
        m_picture = layer(QRectF(rect()), pixelRatio);
        QPainter picture(&m_picture);
        paint(picture, capsuleRect(), m_shownAccent, m_shownTint);
        m_pictureAccent = m_shownAccent;
        m_pictureTint = m_shownTint;
    }
    QPainter(this).drawImage(QPointF(0, 0), m_picture);
}

#include "moc_GlassCapsule.cpp"
