#pragma once

#include <QMap>
#include <QtGlobal>

struct VozoZovurido;

// The persona shortcuts the settings ask for, as key code -> persona index: Option with the
// digit keys 1 to 9 for the first nine personas of the list, or none when the persona-shortcut
// switch is off (an unset switch counts as on).
QMap<quint16, int> personaHotkeyMapping(const VozoZovurido &settings);
