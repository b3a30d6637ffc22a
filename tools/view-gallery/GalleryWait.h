#pragma once

#include <functional>

// Runs the event loop until `condition` holds; a scene that does not get there within 20 seconds
// stops the gallery.
void waitInGallery(const std::function<bool()> &condition, const char *what);
