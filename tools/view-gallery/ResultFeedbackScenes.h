#pragma once

class SceneRegistry;

// The result-feedback sheet: empty, filled, with the ideal-result editor open, while sending,
// over the comment's limit and after a failed send.
void addResultFeedbackScenes(SceneRegistry &registry);
