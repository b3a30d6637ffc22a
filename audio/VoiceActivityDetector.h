#pragma once

#include "audio/VADConfiguration.h"

// Holds the voice-activity thresholds of the settings and a speech/silence state with its two
// running durations. Nothing feeds it audio yet: its owner reconfigures it when the settings
// change and resets it around every recording. Not locked: its owner uses it on one thread.
class VoiceActivityDetector
{
public:
    enum class VoiceState {
        Silence,
        Speech,
    };

    // Starts in silence with both durations 0.
    explicit VoiceActivityDetector(const VADConfiguration &configuration);

    // Back to silence with both durations 0; the configuration stays.
    void reset();
    // Takes the new thresholds, then resets.
    void update(const VADConfiguration &configuration);

    const VADConfiguration &configuration() const { return m_configuration; }
    VoiceState state() const { return m_state; }
    double speechDuration() const { return m_speechDuration; }   // seconds
    double silenceDuration() const { return m_silenceDuration; } // seconds

private:
    VADConfiguration m_configuration;
    VoiceState m_state = VoiceState::Silence;
    double m_speechDuration = 0;
    double m_silenceDuration = 0;
};
