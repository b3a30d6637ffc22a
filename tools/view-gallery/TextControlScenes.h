#pragma once

class SceneRegistry;

// The multi-line editor on a card: with its placeholder, with text, while an input method
// composes, and with long text under a tinted scroll bar.
void addTextControlScenes(SceneRegistry &registry);
