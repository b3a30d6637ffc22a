#pragma once

class SceneRegistry;

// The dashboard's home page in Chinese and English, with its statistics shown and folded away,
// and with a long persona name.
void addHomeScenes(SceneRegistry &registry);
