#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>

class ScreenLayout;

// A display as the overlays place against it: screen points with the origin at the bottom left
// of the primary display, y growing upwards. In these rectangles y() is the bottom edge (minY)
// and y() + height() the top edge (maxY).
struct OverlayScreen
{
    QRectF frame;
    QRectF visibleFrame;
    std::optional<qint64> number;

    friend bool operator==(const OverlayScreen &, const OverlayScreen &) = default;
};

// The first screen whose frame holds the point, with x in [minX, maxX) and y in (minY, maxY]:
// a point on the line between two screens stacked one above the other belongs to the lower one.
std::optional<OverlayScreen> screenContaining(const QList<OverlayScreen> &screens, QPointF point);

// The displays and the pointer in the overlays' coordinates. The desktop's own coordinates (top
// left origin) are turned over here and nowhere else.
class OverlayScreens
{
public:
    explicit OverlayScreens(ScreenLayout &layout);

    QList<OverlayScreen> screens() const;
    QPointF mouseLocation() const;
    std::optional<OverlayScreen> screenContainingMouse() const;
    // The primary display; absent when there are none.
    std::optional<OverlayScreen> mainScreen() const;
    // The screen a window with this frame is on: the one holding its centre.
    std::optional<OverlayScreen> screenOf(const QRectF &frame) const;

    // A window frame between the two coordinate systems.
    QRect toDesktop(const QRectF &frame) const;
    QRectF fromDesktop(const QRect &frame) const;

    // The layout itself, to observe screen changes and desktop switches.
    ScreenLayout &layout() const { return m_layout; }

private:
    // The top-left y at which the overlays' y is 0: the bottom of the primary display.
    qreal baseline() const;

    ScreenLayout &m_layout;
};
