#pragma once

#include <chrono>

class QWidget;

// The fades with which the panel's overlays come and go.
namespace paneltransition {

// Shows `widget`, fading it in over `duration` (at once for zero).
void fadeIn(QWidget *widget, std::chrono::milliseconds duration);
// Fades `widget` out over `duration` and deletes it; it takes no clicks while it fades.
void fadeOutAndDelete(QWidget *widget, std::chrono::milliseconds duration);

} // namespace paneltransition
