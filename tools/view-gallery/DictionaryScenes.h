#pragma once

class SceneRegistry;

// The dashboard's dictionary page (empty, with words, searching, the editor at its heights, while
// saving, the invalid-save toasts), a hovered word card, and the three dictionary dialogs.
void addDictionaryScenes(SceneRegistry &registry);
