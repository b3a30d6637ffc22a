#pragma once

class SceneRegistry;

// The recording capsule in each state of a dictation (idle, with a caution, listening with and
// without a preview, processing, failed, hands-free, with a persona) and in each phase of a
// meeting transcription, against a desktop.
void addCapsuleScenes(SceneRegistry &registry);
