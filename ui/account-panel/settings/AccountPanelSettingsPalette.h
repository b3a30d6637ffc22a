#pragma once

#include <QColor>

// Colours of the account panel's settings card and microphone test card.
namespace accountpanelsettingspalette {

inline const QColor primary(41, 41, 41);
inline const QColor secondary(158, 158, 158);
inline const QColor rule(234, 234, 234);
inline const QColor nestedCardFill(Qt::white);
inline const QColor deviceIcon(0x3C, 0x3C, 0x43, 0x99);
inline const QColor testButtonText(250, 250, 250);
inline const QColor testButtonBorder(224, 224, 224);

inline const QColor micTestFieldFill(250, 250, 250);
inline const QColor micTestUnlitBar(224, 224, 224);
inline const QColor micTestIcon(74, 144, 217);
inline const QColor micTestCardBorder(238, 238, 238);
inline const QColor micTestCardShadow(0, 0, 0, 31);

} // namespace accountpanelsettingspalette
