#include "services/ConnectivitySetup.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "orv/OrvDomainManager.h"
#include "personas/UserPreferenceCoordinator.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(ConnectivitySetupTest, TheSelectorReadsItsProvidersFromTheProgram)
{
    OrvDomainManager::resetSharedForTesting();
    OrvDomainManager::shared().configure(
        {{OrvEnvironment::production(), {{"asrApiKey", QStringLiteral("https://asr.example")}}}});
    OrvDomainManager::shared().setEnvironment(OrvEnvironment::production());

    TestEnvironment environment;
    UserDefaults defaults(environment.settingsFilePath());
    KeychainService keychain(environment.keychain(), QStringLiteral("com.kesto.agent"));
    auto settings = std::make_unique<SettingsStore>(defaults, keychain, &UserPreferenceCoordinator::normalizedHotwordEntries);
    auto telemetry = std::make_shared<FeedbackTelemetryStore>();
    QStringList failures;

    const NetworkSelector::Configuration configuration = ConnectivitySetup::selectorConfiguration(
        settings.get(), [] { return std::optional<QString>(QStringLiteral("Bearer t")); },
        [&failures](const QString &source) { failures.append(source); }, telemetry);

    EXPECT_EQ(configuration.baseURLProvider(), QUrl(QStringLiteral("https://asr.example/agent-asr")));
    EXPECT_EQ(configuration.channelProvider(), settings->settings().updateChannel);
    EXPECT_EQ(configuration.authHeaderProvider(), QStringLiteral("Bearer t"));
    configuration.onNetworkFailure(QStringLiteral("asr.ws"));
    EXPECT_EQ(failures, QStringList{QStringLiteral("asr.ws")});
    configuration.onTelemetry(QStringLiteral("network"), QStringLiteral("selector.start"), std::nullopt, std::nullopt);
    ASSERT_EQ(telemetry->events().size(), 1);
    EXPECT_EQ(telemetry->events()[0].name, QStringLiteral("selector.start"));

    // Both are held weakly: once gone, the channel is the default and telemetry goes nowhere.
    const std::weak_ptr<FeedbackTelemetryStore> store = telemetry;
    settings.reset();
    telemetry.reset();
    EXPECT_EQ(configuration.channelProvider(), QStringLiteral("App Store"));
    configuration.onTelemetry(QStringLiteral("network"), QStringLiteral("selector.start"), std::nullopt, std::nullopt);
    EXPECT_TRUE(store.expired()) << "the configuration kept the telemetry store alive";
}
