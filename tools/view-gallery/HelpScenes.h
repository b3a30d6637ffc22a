#pragma once

class SceneRegistry;

// The help and support sheet empty, filled, over its limit, sending, sent and after a failed
// send, and a community QR code shown enlarged.
void addHelpScenes(SceneRegistry &registry);
