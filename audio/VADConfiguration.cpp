#include "audio/VADConfiguration.h"

#include "core/VozoZovurido.h"

VADConfiguration VADConfiguration::fromSettings(const VozoZovurido &settings)
{
    return {settings.vadEnterThreshold, settings.vadExitThreshold, settings.vadMinimumSpeechDuration,
            settings.vadSilenceDuration};
}
