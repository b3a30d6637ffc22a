#pragma once

class SceneRegistry;

// The persona page with a built-in and with a custom persona selected and with a new persona in
// the editor; the editor's symbol grid with a symbol of the persona's own; the list with the
// active mark and the shortcut chips; and the delete confirmation.
void addPersonaScenes(SceneRegistry &registry);
