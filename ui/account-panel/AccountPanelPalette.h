#pragma once

#include <QColor>

// The colours every view of the account panel draws with.
namespace accountpanelpalette {

inline const QColor panelBackground(250, 250, 250);
inline const QColor sidebarBackground(245, 245, 247);
inline const QColor white(255, 255, 255);
inline const QColor primaryText(24, 24, 27);
inline const QColor secondaryText(110, 110, 115);
inline const QColor border(228, 228, 231);
inline const QColor mutedFill(233, 233, 237);
inline const QColor destructive(255, 59, 48);
inline const QColor darkButton(24, 24, 27);
inline const QColor lightButton(239, 239, 244);
inline const QColor warning(182, 94, 10);

// `color` at `opacity` (0 to 1).
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace accountpanelpalette
