#pragma once

#include "ui/dashboard/DashboardPalette.h"

#include <QColor>

// The colours of the persona page, under the names its views use; most are the dashboard's.
namespace personapalette {

// Selection, active row, enabled save button
inline const QColor &accent()
{
    return dashboardpalette::destructiveAccent();
}
// Titles and names
inline const QColor &ink()
{
    return dashboardpalette::dashboardPrimaryText();
}
// Labels, tags and inactive badges
inline const QColor &grey()
{
    return dashboardpalette::dashboardSecondaryText();
}
// Borders of the panel, the rows and the inputs
inline const QColor &line()
{
    return dashboardpalette::cardBorder();
}
// The symbol of the current-persona card
inline const QColor &amber()
{
    return dashboardpalette::personaHeroAccent();
}
// The warm tint at the card's bottom trailing corner
inline const QColor &peach()
{
    return dashboardpalette::personaHeroAccentLight();
}
// The delete button: the platform's standard red at 82 %.
inline QColor deleteRed()
{
    QColor red(255, 59, 48);
    red.setAlphaF(0.82);
    return red;
}
// `color` at `opacity`.
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace personapalette
