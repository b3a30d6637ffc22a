#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// One display, in the desktop's global coordinates (top-left origin, logical pixels).
struct ScreenInfo
{
    QRect frame;
    QRect visibleFrame;           // the frame without panels and docks
    std::optional<qint64> number; // stays the same while the display is connected; absent when unknown

    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

// The displays and the pointer. Main thread only; every call reads the current state.
class ScreenLayout
{
public:
    virtual ~ScreenLayout() = default;

    // The connected displays, the primary one first; empty when there are none.
    virtual QList<ScreenInfo> screens() const = 0;
    // Where the pointer is, in global coordinates.
    virtual QPoint pointerLocation() const = 0;
};
