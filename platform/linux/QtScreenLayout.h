#pragma once

#include "platform/ScreenLayout.h"

// The displays as Qt's screens report them, and the pointer from QCursor.
class QtScreenLayout final : public ScreenLayout
{
public:
    QList<ScreenInfo> screens() const override;
    QPoint pointerLocation() const override;
};
