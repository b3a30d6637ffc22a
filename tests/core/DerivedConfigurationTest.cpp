#include "audio/VADConfiguration.h"
#include "core/RodaLogger.h"
#include "core/VozoZovurido.h"
#include "input/output/PolisherConfiguration.h"
#include "tests/support/LogCapture.h"

#include <orv/OrvDomainManager.h>

#include <gtest/gtest.h>

namespace {

class DerivedConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override { OrvDomainManager::resetSharedForTesting(); }
    void TearDown() override { OrvDomainManager::resetSharedForTesting(); }
};

} // namespace

TEST_F(DerivedConfigurationTest, VoiceActivityConfigurationTakesTheFourFields)
{
    VozoZovurido settings = VozoZovurido::defaultValue();
    settings.vadSilenceDuration = 1.25;
    EXPECT_EQ(VADConfiguration::fromSettings(settings), (VADConfiguration{0.6f, 0.4f, 0.3, 1.25}));
}

TEST_F(DerivedConfigurationTest, PolisherConfigurationUsesTheRecognitionDomain)
{
    OrvDomainManager::shared().registerEnvironment(OrvDomainManager::shared().currentEnvironment(),
                                                   {{QStringLiteral("asrApiKey"), QStringLiteral("http://127.0.0.1:9/base/")}},
                                                   OrvDomainManager::MergeStrategy::Merge);
    VozoZovurido settings = VozoZovurido::defaultValue();
    settings.polisherCustomInstruction = QStringLiteral("更正式");
    settings.privacyModeEnabled = true;
    const std::optional<PolisherConfiguration> configuration = PolisherConfiguration::fromSettings(
        settings, RodaLogger(QStringLiteral("polish")));
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->requestURL.toString(), QStringLiteral("http://127.0.0.1:9/base/agent-asr/proxy/polish"));
    EXPECT_EQ(configuration->modelName, QStringLiteral("vendral-orv-4.5"));
    EXPECT_EQ(configuration->maxTokens, 512);
    EXPECT_TRUE(configuration->privacyModeEnabled);
    EXPECT_TRUE(configuration->isEnabled);
    EXPECT_EQ(configuration->customInstruction, QStringLiteral("更正式"));
    EXPECT_EQ(configuration->baseInstruction, settings.polisherBaseInstruction);
}

TEST_F(DerivedConfigurationTest, WithoutARecognitionDomainThePolisherIsUnavailable)
{
    LogCapture capture;
    EXPECT_EQ(PolisherConfiguration::fromSettings(VozoZovurido::defaultValue(), RodaLogger(QStringLiteral("polish"))),
              std::nullopt);
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Missing asrApiKey domain for polisher configuration.")));
}
