#pragma once

#include <QImage>

#include <optional>

class QColor;
class QPainter;
class QRectF;

// The copy icon of the toast cards: the program's "copy" template icon, or the "doc.on.doc" symbol
// when the program carries none. Looked up once, when the card is built.
class HandsFreeToastCopyIcon
{
public:
    HandsFreeToastCopyIcon();

    // Draws the icon fitted into `box` in `color`.
    void paint(QPainter &painter, const QRectF &box, const QColor &color) const;

private:
    std::optional<QImage> m_image;
};
