#pragma once

#include "platform/ScreenLayout.h"

// Displays and a pointer as a test sets them.
class FakeScreenLayout final : public ScreenLayout
{
public:
    QList<ScreenInfo> screens() const override { return displays; }
    QPoint pointerLocation() const override { return pointer; }

    // One 1440 x 900 display at the origin, its bottom 70 pixels taken by a dock.
    FakeScreenLayout()
        : displays{{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 805), 1}}
        , pointer(720, 450)
    {
    }

    QList<ScreenInfo> displays;
    QPoint pointer;
};
