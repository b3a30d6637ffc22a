#pragma once

class SceneRegistry;

// The account panel on each tab and its cards: the account card's faces, the deletion dialog, the
// about card and the optimisation-plan row and explanation.
void addAccountPanelScenes(SceneRegistry &registry);
