#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// The short notice shown just above the capsule (a persona switch, a refused microphone switch).
class NoticeToastPresenting
{
public:
    virtual ~NoticeToastPresenting() = default;

    // `anchoringFrame` is the capsule panel's frame while it is visible (screen points, origin at
    // the bottom left); a `duration` of 0 or less keeps the notice until the next one.
    virtual void show(const QString &text, const std::optional<QRectF> &anchoringFrame, double duration) = 0;
};
