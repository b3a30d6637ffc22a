#pragma once

#include "ui/overlays/CapsuleAnimation.h"

#include <QFont>
#include <QVariantAnimation>
#include <QWidget>

// One line of plain text in a capsule, aligned to the leading edge and centred vertically. A text
// too wide for the line first has its letters drawn a little closer, then shrinks down to
// `minimumScale` of its size, and only then is elided (at the head or the tail). A new text
// cross-fades with the old one when asked to animate.
class CapsuleTextLine : public QWidget
{
    Q_OBJECT

public:
    CapsuleTextLine(QFont font, QColor colour, qreal minimumScale, Qt::TextElideMode elision, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text, const CapsuleAnimation &animation = CapsuleAnimation::none());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawFitted(QPainter &painter, const QString &text) const;

    QFont m_font;
    QColor m_colour;
    qreal m_minimumScale;
    Qt::TextElideMode m_elision;
    QString m_text;
    QString m_previousText;
    qreal m_fade = 1; // how far the new text has faded in
    QVariantAnimation m_animation;
};
