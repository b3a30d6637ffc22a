#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class HandsFreeToastButton;
class QPainter;
class QRectF;

// The cross of the toasts' close buttons, on a circle while the pointer is over the button.
struct HandsFreeToastCloseIcon
{
    bool showsBackground = false;
    qreal iconSize = 16;
    qreal strokeWidth = 0.872431;
    QColor backgroundColor = QColor::fromRgbF(1, 1, 1, 0.15f);

    // Draws the icon centred in `frame`.
    void paint(QPainter &painter, const QRectF &frame) const;

    // A close button of `size` showing the icon, with `toolTip`.
    static HandsFreeToastButton *makeButton(QSize size, const QString &toolTip);
};
