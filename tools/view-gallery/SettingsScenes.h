#pragma once

class SceneRegistry;

// The settings views: the page with the advanced card hidden and shown, the hotkey rows idle,
// recording, with a conflict and switched off, the token field, the tooltip on each side and the
// switch on and off.
void addSettingsScenes(SceneRegistry &registry);
