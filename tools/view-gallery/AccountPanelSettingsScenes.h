#pragma once

class SceneRegistry;

// The account panel's settings tab: the settings card, the microphone menu open, and the
// microphone test card idle and at several levels.
void addAccountPanelSettingsScenes(SceneRegistry &registry);
