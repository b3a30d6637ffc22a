#pragma once

#include "account/UserAuthState.h"

#include <QSizeF>

// How the dashboard window may be sized: compact while it shows the sign-in gate, expanded for the
// signed-in dashboard. Sizes are the window's own size in logical pixels; the window has no
// separate frame of its own around its content, so they bound what the user can drag it to.
enum class SettingsWindowSizeMode {
    Compact,
    Expanded,
};

namespace settingswindowsize {

// The size the window is created with, and given back whenever another mode is applied.
inline constexpr QSizeF standardSize{1080, 800};
// How far a window may be from the standard size and still count as having it.
inline constexpr qreal standardSizeTolerance = 0.5;

QSizeF minimumSize(SettingsWindowSizeMode mode);
// The expanded width has no bound: the largest finite double.
QSizeF maximumSize(SettingsWindowSizeMode mode);
// What a drag to `proposed` ends at: each side clamped between the mode's bounds.
QSizeF clampedResize(SettingsWindowSizeMode mode, const QSizeF &proposed);
// Whether a window of `size` has to be brought back to the standard size when a mode is applied.
bool differsFromStandardSize(const QSizeF &size);
// The mode a sign-in state asks for; while the state is still loading, the mode the window was to
// have anyway (`preferred`).
SettingsWindowSizeMode modeFor(UserAuthState::Kind state, SettingsWindowSizeMode preferred);

} // namespace settingswindowsize
