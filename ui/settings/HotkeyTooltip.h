#pragma once

#include <QRectF>
#include <QString>
#include <QUuid>

// The side of its target on which a tooltip bubble opens.
enum class HotkeyTooltipDirection {
    right,
    top,
    bottom,
};

// A request to show a tooltip, written into its host page by the control that raises it.
struct HotkeyTooltip
{
    QUuid id; // the control that raised it
    QString text;
    QRectF targetRect; // the control's frame in global coordinates
    HotkeyTooltipDirection preferredDirection = HotkeyTooltipDirection::right;

    friend bool operator==(const HotkeyTooltip &, const HotkeyTooltip &) = default;
};

// Which hotkey row is recording a shortcut.
enum class HotkeyCaptureSlot {
    voice,
    handsFree,
};
