#pragma once

class SceneRegistry;

// The dashboard window's host view in each sign-in state, with and without the agreements prompt.
void addShellScenes(SceneRegistry &registry);
