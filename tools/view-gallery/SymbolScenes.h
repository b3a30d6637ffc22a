#pragma once

class SceneRegistry;

// Our icon set: every symbol with its name, in a grid.
void addSymbolScenes(SceneRegistry &registry);
