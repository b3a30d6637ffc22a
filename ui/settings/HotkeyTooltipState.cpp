#include "ui/settings/HotkeyTooltipState.h"

void HotkeyTooltipState::setTooltip(const std::optional<HotkeyTooltip> &tooltip)
{
    if (m_tooltip == tooltip)
        return;
    m_tooltip = tooltip;
    Q_EMIT tooltipChanged();
}

#include "moc_HotkeyTooltipState.cpp"
