#pragma once

class SceneRegistry;

// The onboarding window's steps in each of their states, its cards and controls, and the
// dashboard's new-user cards and home guide.
void addOnboardingScenes(SceneRegistry &registry);
