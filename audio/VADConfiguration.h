#pragma once

struct VozoZovurido;

// The thresholds of the voice-activity detector, in the order the detector takes them.
struct VADConfiguration
{
    float enterThreshold = 0;
    float exitThreshold = 0;
    double minimumSpeechDuration = 0; // seconds
    double silenceDuration = 0;       // seconds

    // From the four voice-activity fields of the settings.
    static VADConfiguration fromSettings(const VozoZovurido &settings);

    friend bool operator==(const VADConfiguration &, const VADConfiguration &) = default;
};
