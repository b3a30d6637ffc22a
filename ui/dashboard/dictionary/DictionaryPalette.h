#pragma once

#include <QColor>

// Colours and sizes of the dictionary page and its dialogs.
namespace dictionarypalette {

inline const QColor title(0x1F, 0x1F, 0x1F);
inline const QColor dark(0x29, 0x29, 0x29);
inline const QColor emptyTitle(0x52, 0x52, 0x52);
inline const QColor bodyGrey(0x7A, 0x7A, 0x7A);
inline const QColor grey(0x9E, 0x9E, 0x9E);
inline const QColor lightGrey(0xBD, 0xBD, 0xBD);
inline const QColor border(0xEB, 0xEB, 0xEB);
inline const QColor buttonHighlight(0xF0, 0xF0, 0xF0);
inline const QColor buttonSurface(0xF5, 0xF5, 0xF5);
inline const QColor editorSurface(0xFA, 0xFA, 0xFA);
inline const QColor deleteRed(0xF0, 0x56, 0x56);
inline const QColor errorRed(0xDB, 0x42, 0x42);
inline const QColor white(Qt::white);

// The editor grows with its text between these heights, then scrolls.
constexpr qreal editorMinimumHeight = 180;
constexpr qreal editorMaximumHeight = 340;

} // namespace dictionarypalette
