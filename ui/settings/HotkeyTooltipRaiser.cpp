#include "ui/settings/HotkeyTooltipRaiser.h"

#include "ui/settings/HotkeyTooltipState.h"

#include <QWidget>

HotkeyTooltipRaiser::HotkeyTooltipRaiser(QWidget &control, const QString &text, HotkeyTooltipDirection preferredDirection,
                                         HotkeyTooltipState &tooltips)
    : m_control(control)
    , m_text(text)
    , m_direction(preferredDirection)
    , m_tooltips(tooltips)
{
}

HotkeyTooltipRaiser::~HotkeyTooltipRaiser()
{
    hideOwn();
}

void HotkeyTooltipRaiser::entered()
{
    m_isHovering = true;
    show();
}

void HotkeyTooltipRaiser::left()
{
    m_isHovering = false;
    hideOwn();
}

void HotkeyTooltipRaiser::moved()
{
    // A visible tooltip follows its control.
    if (m_isHovering)
        show();
}

void HotkeyTooltipRaiser::hidden()
{
    m_isHovering = false;
    hideOwn();
}

void HotkeyTooltipRaiser::show()
{
    if (m_text.isEmpty() || !m_control.isVisible())
        return;
    const QRectF target(m_control.mapToGlobal(QPoint(0, 0)), m_control.size());
    m_tooltips.setTooltip(HotkeyTooltip{m_id, m_text, target, m_direction});
}

void HotkeyTooltipRaiser::hideOwn()
{
    if (m_tooltips.tooltip() && m_tooltips.tooltip()->id == m_id)
        m_tooltips.setTooltip(std::nullopt);
}
