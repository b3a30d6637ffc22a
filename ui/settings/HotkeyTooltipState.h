#pragma once

#include "ui/settings/HotkeyTooltip.h"

#include <QObject>

#include <optional>

// The tooltip a page shows, as its view state: the controls inside write and clear it, the
// page's overlay draws it. None: no tooltip.
class HotkeyTooltipState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<HotkeyTooltip> &tooltip() const { return m_tooltip; }
    void setTooltip(const std::optional<HotkeyTooltip> &tooltip);

Q_SIGNALS:
    void tooltipChanged();

private:
    std::optional<HotkeyTooltip> m_tooltip;
};
