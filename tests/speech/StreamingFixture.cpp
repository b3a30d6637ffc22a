#include "tests/speech/StreamingFixture.h"

#include "orv/OrvDomainManager.h"
#include "services/AppDomainKey.h"
#include "tests/support/RunTask.h"

void StreamingTest::SetUp()
{
    DevServiceTest::SetUp();
    setBaseURL(service().baseUrl().toString(QUrl::StripTrailingSlash));
    authSession.userID = QStringLiteral("user-1");
    authSession.accessToken = service().state().signIn(authSession.userID).accessToken;
}

void StreamingTest::TearDown()
{
    testsupport::flushPostedEvents();
    OrvDomainManager::resetSharedForTesting();
    DevServiceTest::TearDown();
}

void StreamingTest::setBaseURL(const std::optional<QString> &base)
{
    OrvDomainManager::resetSharedForTesting();
    OrvDomainManager &domains = OrvDomainManager::shared();
    OrvDomainManager::DomainTable table;
    if (base)
        table.insert(AppDomainKey::asrApiKey, *base);
    domains.registerEnvironment(domains.currentEnvironment(), table, OrvDomainManager::MergeStrategy::Replace);
}

ASRStreamingPreviewClient::Timing StreamingTest::fastTiming()
{
    // No ping within any test: a test that counts heartbeats sees only the start's, however long
    // a loaded machine takes to run it. A test of the heartbeat gives its own interval.
    return {std::chrono::hours(1), std::chrono::milliseconds(10)};
}

ASRStreamingPreviewClient StreamingTest::makeClient(ASRStreamingPreviewClient::Timing timing) const
{
    return ASRStreamingPreviewClient(NetworkSessionFactory::followingSharedSelector, RodaLogger(QStringLiteral("asr")), timing);
}

std::shared_ptr<ASRStreamingPreviewHandle> StreamingTest::start(const ASRStreamingPreviewClient &client,
                                                                std::optional<QByteArray> instruction,
                                                                std::optional<QString> onboardingType)
{
    StreamingEvents *recorded = &events;
    return testsupport::runTask(client.startPreview(
        sessionID, authSession, deviceID, std::move(instruction), std::move(onboardingType),
        [recorded](const QString &text) { recorded->partials.append(text); },
        [recorded](const ASRStreamingFinalMessage &final) { recorded->finals.append(final); },
        [recorded](const QDateTime &) { ++recorded->heartbeats; },
        [recorded](const ASRStreamingServerError &error) { recorded->errors.append(error); },
        [recorded] { ++recorded->heartbeatFailures; }));
}

bool StreamingTest::waitForFrames(const QString &type, qsizetype count)
{
    return testsupport::waitFor([this, type, count] { return connection() && connection()->framesOfType(type).size() >= count; });
}
