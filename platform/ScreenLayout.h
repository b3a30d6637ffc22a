#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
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
