#include "audio/VoiceActivityDetector.h"

VoiceActivityDetector::VoiceActivityDetector(const VADConfiguration &configuration)
    : m_configuration(configuration)
{
}

void VoiceActivityDetector::reset()
{
    m_state = VoiceState::Silence;
    m_speechDuration = 0;
    m_silenceDuration = 0;
}

void VoiceActivityDetector::update(const VADConfiguration &configuration)
{
    m_configuration = configuration;
    reset();
}
