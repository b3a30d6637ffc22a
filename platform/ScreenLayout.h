#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

// One display, in the desktop's global coordinates (top-left origin, logical pixels).
struct ScreenInfo
{
    QRect frame;
    QRect visibleFrame;           // the frame without panels and docks
    std::optional<qint64> number; // stays the same while the display is connected; absent when unknown

    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

// The displays, the pointer and the frames the window manager draws around windows. Main thread
// only; every call reads the current state.
class ScreenLayout
{
public:
    virtual ~ScreenLayout() = default;

    // The connected displays, the primary one first; empty when there are none.
    virtual QList<ScreenInfo> screens() const = 0;
    // Where the pointer is, in global coordinates.
    virtual QPoint pointerLocation() const = 0;
    // The frame the window manager draws around the top-level `window` (its title bar and borders),
    // as margins around the window's own geometry. For a window not shown yet the window manager is
    // asked for the frame it will draw, and its answer awaited for a moment, so that a window can be
    // placed with its frame before it first shows. Zero where no window manager draws a frame or
    // tells its size.
    virtual QMargins frameMargins(QWindow &window) = 0;

    // A registered handler; destroying it ends the observation.
    class Observation
    {
    public:
        virtual ~Observation() = default;
    };
    // Calls `handler` on the main thread after a display was added or removed or its frames changed.
    [[nodiscard]] virtual std::unique_ptr<Observation> observeScreenChanges(std::function<void()> handler) = 0;
    // Calls `handler` on the main thread after the user switched to another virtual desktop.
    [[nodiscard]] virtual std::unique_ptr<Observation> observeDesktopSwitches(std::function<void()> handler) = 0;
};
