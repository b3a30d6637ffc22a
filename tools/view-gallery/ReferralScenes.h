#pragma once

class SceneRegistry;

// The points ledger sheet loading, empty, with several pages, loading a further page and after a
// failed page.
void addReferralScenes(SceneRegistry &registry);
