#pragma once

class SceneRegistry;

// The status item in a tray bar with its menu open under it, for the persona lists its menu
// distinguishes.
void addStatusMenuScenes(SceneRegistry &registry);
