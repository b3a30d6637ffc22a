#pragma once

class SceneRegistry;

// The home page's history: the panel in each of its states, the pinned header, each kind of row
// and the three confirmation cards.
void addHistoryScenes(SceneRegistry &registry);
