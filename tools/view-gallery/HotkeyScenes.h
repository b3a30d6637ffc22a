#pragma once

class SceneRegistry;

// The shortcut capture field: idle with a shortcut or none, and recording with nothing, a
// modifier, a combination or the Fn key held.
void addHotkeyScenes(SceneRegistry &registry);
