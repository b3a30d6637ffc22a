#include "audio/VoiceActivityDetector.h"

#include "core/VozoZovurido.h"

#include <gtest/gtest.h>

TEST(VoiceActivityDetectorTest, FreshSettingsGiveTheDefaultThresholdsInSilence)
{
    const VoiceActivityDetector detector(VADConfiguration::fromSettings(VozoZovurido()));
    EXPECT_EQ(detector.configuration(), (VADConfiguration{0.6f, 0.4f, 0.3, 0.6}));
    EXPECT_EQ(detector.state(), VoiceActivityDetector::VoiceState::Silence);
    EXPECT_EQ(detector.speechDuration(), 0.0);
    EXPECT_EQ(detector.silenceDuration(), 0.0);
}

TEST(VoiceActivityDetectorTest, ANewConfigurationIsTakenAndTheStateReset)
{
    VoiceActivityDetector detector(VADConfiguration{0.6f, 0.4f, 0.3, 0.6});
    VozoZovurido settings;
    settings.vadEnterThreshold = 0.7f;
    settings.vadExitThreshold = 0.2f;
    settings.vadMinimumSpeechDuration = 0.5;
    settings.vadSilenceDuration = 1.25;

    detector.update(VADConfiguration::fromSettings(settings));
    EXPECT_EQ(detector.configuration(), (VADConfiguration{0.7f, 0.2f, 0.5, 1.25}));
    EXPECT_EQ(detector.state(), VoiceActivityDetector::VoiceState::Silence);
    EXPECT_EQ(detector.speechDuration(), 0.0);
    EXPECT_EQ(detector.silenceDuration(), 0.0);

    detector.reset();
    EXPECT_EQ(detector.configuration(), (VADConfiguration{0.7f, 0.2f, 0.5, 1.25}));
}
