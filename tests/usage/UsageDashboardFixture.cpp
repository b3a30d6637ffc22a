#include "tests/usage/UsageDashboardFixture.h"

#include "core/LocalizationManager.h"

using devservice::DevHistoryRecord;

void UsageDashboardTest::SetUp()
{
    RequestLayerTest::SetUp();
    LocalizationManager::resetSharedForTesting();
    session->signIn(service().state(), userID);
    defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
    store = std::make_unique<UsageStore>(*defaults, QStringLiteral("this-device"), [this] { return now; });
    historyClient = std::make_shared<TranscribeHistoryService>(RodaLogger(QStringLiteral("usage.history")));
    statsClient = std::make_shared<UsageStatsService>(RodaLogger(QStringLiteral("usage.dashboard")));
}

void UsageDashboardTest::TearDown()
{
    // Refreshes that store changes started are let finish, so no request outlives the service.
    if (model)
        waitIdle();
    model.reset();
    testsupport::flushPostedEvents();
    LocalizationManager::resetSharedForTesting();
    RequestLayerTest::TearDown();
}

DevHistoryRecord UsageDashboardTest::addRecord(const QString &user, const QString &sessionID, const QString &text, double seconds)
{
    DevHistoryRecord record;
    record.sessionID = sessionID;
    record.transcriptText = text;
    record.durationSeconds = seconds;
    record.deviceID = QStringLiteral("laptop");
    return book().add(user, record);
}

UsageDashboardViewModel &UsageDashboardTest::makeModel(Clients clients, UsageDashboardOptions options)
{
    if (!options.clock)
        options.clock = [this] { return now; };
    model = std::make_unique<UsageDashboardViewModel>(*store, clients == NoClients ? nullptr : historyClient,
                                                      clients == HistoryAndStats ? statsClient : nullptr,
                                                      RodaLogger(QStringLiteral("usage.dashboard")), std::move(options));
    waitIdle();
    return *model;
}

void UsageDashboardTest::waitIdle()
{
    ASSERT_TRUE(testsupport::waitFor([this] { return !model->isLoadingRemoteHistory() && !model->isFetchingRemoteUsage(); }));
}
