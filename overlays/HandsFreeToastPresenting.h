#pragma once

#include "overlays/HandsFreeToastStyle.h"

#include <QString>

#include <functional>

// The toast that hands a text to the user where the capsule is, when the text is not typed into
// an application.
class HandsFreeToastPresenting
{
public:
    virtual ~HandsFreeToastPresenting() = default;

    // Shows or replaces the card. `onDismiss` runs once when the card is dismissed with
    // notification; `autoHideAfter` of 0 or less keeps the card until the user or the caller
    // dismisses it.
    virtual void show(HandsFreeToastStyle style, const QString &text, const QString &title, std::function<void()> onDismiss,
                      double autoHideAfter) = 0;
    virtual void dismiss(bool notifyHandler) = 0;
};
