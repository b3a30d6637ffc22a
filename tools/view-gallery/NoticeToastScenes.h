#pragma once

class SceneRegistry;

// The notice pill over a desktop, with one line and with two lines of text.
void addNoticeToastScenes(SceneRegistry &registry);
