#pragma once

class SceneRegistry;

// The update prompt card in each of its looks.
void addUpdateScenes(SceneRegistry &registry);
