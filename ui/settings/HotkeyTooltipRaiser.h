#pragma once

#include "ui/settings/HotkeyTooltip.h"

#include <QUuid>

class HotkeyTooltipState;
class QWidget;

// What a tooltip control does with its page's tooltip slot: while the pointer is over the control
// it writes its tooltip there (again when the control moves), and when the pointer leaves, the
// control hides or the raiser goes, it clears the slot, but only of its own tooltip. The control
// forwards its enter, leave, move and hide events.
class HotkeyTooltipRaiser
{
public:
    // `control` and `tooltips` outlive the raiser. An empty `text` raises no tooltip.
    HotkeyTooltipRaiser(QWidget &control, const QString &text, HotkeyTooltipDirection preferredDirection,
                        HotkeyTooltipState &tooltips);
    ~HotkeyTooltipRaiser();
    HotkeyTooltipRaiser(const HotkeyTooltipRaiser &) = delete;
    HotkeyTooltipRaiser &operator=(const HotkeyTooltipRaiser &) = delete;

    bool isHovering() const { return m_isHovering; }

    void entered();
    void left();
    void moved();
    void hidden();

private:
    void show();
    void hideOwn();

    QWidget &m_control;
    QString m_text;
    HotkeyTooltipDirection m_direction;
    HotkeyTooltipState &m_tooltips;
    const QUuid m_id = QUuid::createUuid();
    bool m_isHovering = false;
};
