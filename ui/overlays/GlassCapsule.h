#pragma once

#include "ui/overlays/CapsuleAnimation.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

// The size of the recording capsule and of the meeting overlay's pill.
inline constexpr QSize recordingCapsuleSize(138, 30);

// The glass-like background of the recording capsule, tinted by an accent colour: a dark body,
// the accent tint, a soft highlight, a light border and a faint glow of the accent, drawn as one
// group. The widget is the capsule plus a margin on every side where the glow fades out; its
// children are laid out over the capsule.
class GlassCapsule : public QWidget
{
    Q_OBJECT

public:
    // Room around the capsule for its glow.
    static constexpr int glowMargin = 16;

    GlassCapsule(QSize capsuleSize, QWidget *parent = nullptr);

    // The capsule's rectangle in the widget.
    QRectF capsuleRect() const;
    QPainterPath capsuleShape() const;

    // Moves the accent and the tint's opacity to new values, at once or animated.
    void setAppearance(const QColor &accent, qreal tintOpacity, const CapsuleAnimation &animation = CapsuleAnimation::none());
    // The accent as drawn now (between two colours while an animation runs).
    QColor displayedAccent() const { return m_shownAccent; }
    qreal displayedTintOpacity() const { return m_shownTint; }

    // Draws the five layers for a capsule at `capsule` with the given accent and tint opacity.
    static void paint(QPainter &painter, const QRectF &capsule, const QColor &accent, qreal tintOpacity);

Q_SIGNALS:
    void displayedAccentChanged(const QColor &accent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void displayAppearance(const QColor &accent, qreal tint);
    void step(qreal progress);

    QColor m_fromAccent;
    qreal m_fromTint = 0;
    QColor m_toAccent;
    qreal m_toTint = 0;
    QColor m_shownAccent;
    qreal m_shownTint = 0;
    QVariantAnimation m_animation;
    QImage m_picture;
    QColor m_pictureAccent;
    qreal m_pictureTint = 0;
};
