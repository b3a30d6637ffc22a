#pragma once

class SceneRegistry;

// The sign-in views: the login gate in each of its states, its text field and the agreements card.
void addAccountScenes(SceneRegistry &registry);
