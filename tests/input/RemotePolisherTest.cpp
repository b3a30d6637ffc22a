#include "input/output/RemotePolisher.h"
#include "input/output/PolisherConfiguration.h"
#include "input/output/PolisherError.h"
#include "input/output/TaskAgentController.h"
#include "tests/input/PolishingFixture.h"
#include "tests/support/LogCapture.h"

#include <orv/OrvDomainManager.h>

#include <QNetworkProxy>

using RemotePolisherTest = PolishingFixture;

TEST_F(RemotePolisherTest, HandsTheTextBackTrimmedOutsidePrivacyMode)
{
    const RemotePolisher polisher(settingsStore, sessionFactory);
    EXPECT_EQ(polisher.polish(QStringLiteral(" \n Polished text.\t\n")), QStringLiteral("Polished text."));
    EXPECT_EQ(polisher.polish(QStringLiteral(" \n\t ")), QString());
    // Nothing here applies the instruction: the selection comes back as it was, trimmed.
    EXPECT_EQ(polisher.processVoiceCommand(QStringLiteral("\n  a  selection \n"), QStringLiteral("make it shorter")),
              QStringLiteral("a  selection"));
}

TEST_F(RemotePolisherTest, RefusesInPrivacyModeWhateverTheText)
{
    const RemotePolisher polisher(settingsStore, sessionFactory);
    change([](VozoZovurido &r) { r.privacyModeEnabled = true; });
    for (const QString &text : {QStringLiteral("Some text"), QString()}) {
        const std::function<QString()> operations[] = {
            [&] { return polisher.polish(text); },
            [&] { return polisher.processVoiceCommand(text, QStringLiteral("translate")); },
        };
        for (const auto &operation : operations) {
            try {
                operation();
                ADD_FAILURE() << "no error for " << text.toStdString();
            } catch (const PolisherError &error) {
                EXPECT_EQ(error.kind(), PolisherError::Kind::PrivacyModeEnabled);
                EXPECT_FALSE(error.localizedDescription().isEmpty());
            }
        }
    }
    change([](VozoZovurido &r) { r.privacyModeEnabled = false; });
    EXPECT_EQ(polisher.polish(QStringLiteral(" back ")), QStringLiteral("back")) << "each call reads the settings afresh";
}

TEST_F(RemotePolisherTest, AMissingServiceAddressStopsNothing)
{
    OrvDomainManager::resetSharedForTesting();
    LogCapture log;
    EXPECT_EQ(PolisherConfiguration::fromSettings(settingsStore.settings(), RodaLogger(QStringLiteral("polish"))), std::nullopt);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Missing asrApiKey domain for polisher configuration.")));

    const RemotePolisher polisher(settingsStore, sessionFactory);
    EXPECT_EQ(polisher.polish(QStringLiteral(" text ")), QStringLiteral("text"));
    change([](VozoZovurido &r) { r.privacyModeEnabled = true; });
    EXPECT_THROW(polisher.processVoiceCommand(QStringLiteral("text"), QStringLiteral("translate")), PolisherError);
}

TEST_F(RemotePolisherTest, SessionsKeepTheRouteOfTheirMakingAndTheEndpointTimeOut)
{
    change([](VozoZovurido &r) { r.endpointTimeout = 12.5; });
    route = NetworkMode::direct;
    const RemotePolisher polisher(settingsStore, sessionFactory);
    const TaskAgentController taskAgent(settingsStore, sessionFactory);
    route = NetworkMode::proxy;
    const TaskAgentController proxiedTaskAgent(settingsStore, sessionFactory);

    for (QNetworkAccessManager *session : {&polisher.session(), &taskAgent.session()}) {
        EXPECT_EQ(session->proxy().type(), QNetworkProxy::NoProxy);
        EXPECT_EQ(session->transferTimeout(), 12500);
    }
    EXPECT_NE(proxiedTaskAgent.session().proxy().type(), QNetworkProxy::NoProxy) << "the proxied route uses the system's proxies";
}
