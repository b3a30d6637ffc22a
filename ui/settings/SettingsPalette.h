#pragma once

#include <QColor>

// Colours of the settings views.
namespace settingspalette {

inline const QColor primaryText(0x18, 0x18, 0x1B);
inline const QColor secondaryText(0x6E, 0x6E, 0x73);
inline const QColor cardSurface(Qt::white);
inline const QColor cardBorder(0xE9, 0xE9, 0xED);
inline const QColor rowTitle(0x29, 0x29, 0x29);
inline const QColor rowSubtitle(0x9E, 0x9E, 0x9E);
inline const QColor rowError(0xB6, 0x5E, 0x0A);
inline const QColor fieldBackground(0xF2, 0xF2, 0xF2);
inline const QColor fieldBorder(0xDE, 0xDE, 0xDE);
inline const QColor fieldDivider(0xEB, 0xEB, 0xEB);
inline const QColor token(0x29, 0x29, 0x29);
inline const QColor placeholder(0x9E, 0x9E, 0x9E);
inline const QColor iconTint(0x7A, 0x7A, 0x7A);
inline const QColor tooltipFill(0x4C, 0x4C, 0x4C);
inline const QColor switchOn(0x29, 0x29, 0x29);
inline const QColor switchOff(0xD5, 0xD5, 0xDA);

} // namespace settingspalette
