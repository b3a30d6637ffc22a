#pragma once

#include "ui/settings/HotkeyTooltip.h"

#include <QPointer>
#include <QWidget>

class HotkeyTooltipState;

// Draws the tooltip of its host page over the page: a dark bubble with an arrow pointing at the
// control that raised it. It covers the host and takes no clicks or hover, so everything under
// it stays usable. Hidden while the host has no tooltip.
class HotkeyTooltipOverlay final : public QWidget
{
    Q_OBJECT

public:
    // Lies over `host` and follows its size; `state` outlives the overlay.
    HotkeyTooltipOverlay(HotkeyTooltipState &state, QWidget &host);

    // The bubble's size for `text` at its ideal size: no wrapping, a line per line break.
    static QSizeF bubbleSize(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    HotkeyTooltipState &m_state;
};
