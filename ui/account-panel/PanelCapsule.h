#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

// Fills a capsule (ends rounded by half its height) across `frame`, outlined one point wide when
// `outline` is given; the outline lies inside the frame.
void paintPanelCapsule(QPainter &painter, const QRectF &frame, const QColor &fill, const std::optional<QColor> &outline);
