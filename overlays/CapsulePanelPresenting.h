#pragma once

#include <QRectF>

#include <optional>

// The floating panel that shows the recording capsule, as the dictation drives it.
class CapsulePanelPresenting
{
public:
    virtual ~CapsulePanelPresenting() = default;

    // Shows the capsule near the dock edge of the screen under the pointer and follows the
    // pointer from screen to screen; cancels a pending delayed hide.
    virtual void show() = 0;
    // Hides the capsule at once (a delay of 0 or less) or after the delay, in seconds.
    virtual void hide(double delaySeconds) = 0;
    // The panel's frame while it is on screen, in screen points with the origin at the bottom left
    // of the primary display (y() is the bottom edge); absent while it is hidden.
    virtual std::optional<QRectF> visibleFrame() const = 0;
};
