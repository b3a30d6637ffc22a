#pragma once

class SceneRegistry;

// The dashboard window's root at its smallest size in each overlay state, its sidebar, its
// toasts and its dialogs layer.
void addDashboardScenes(SceneRegistry &registry);
