#pragma once

class SceneRegistry;

// The hands-free toast against a desktop: the compact card with a short notice, with a long text
// cut at six lines and with its close button hovered, and the result card with a long result.
void addHandsFreeToastScenes(SceneRegistry &registry);
