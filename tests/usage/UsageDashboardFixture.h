#pragma once

#include "tests/services/RequestLayerFixture.h"
#include "tools/dev-service/HistoryBook.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include "services/TranscribeHistoryService.h"
#include "services/UsageStatsService.h"

#include "core/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

// The usage dashboard model over a store of its own and the history and statistics clients,
// against the dev service in-process with user "42" signed in; the model's clock stands still
// at `now` unless a test moves it.
class UsageDashboardTest : public RequestLayerTest
{
protected:
    static inline const QString userID = QStringLiteral("42");

    void SetUp() override;
    void TearDown() override;

    devservice::HistoryBook &book() { return service().state().history(); }
    // A record of `user` newest so far, in session `sessionID`, with `text` and `seconds`.
    devservice::DevHistoryRecord addRecord(const QString &user, const QString &sessionID, const QString &text,
                                           double seconds = 1.0);

    enum Clients {
        HistoryAndStats,
        HistoryOnly,
        NoClients,
    };
    // Builds the model and waits until its start-up refresh and first page have ended.
    UsageDashboardViewModel &makeModel(Clients clients = HistoryAndStats, UsageDashboardOptions options = {});
    // Waits until no page and no usage refresh runs.
    void waitIdle();
    qsizetype requests(const QString &path) { return service().receivedRequests(path).size(); }

    QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UsageStore> store;
    std::shared_ptr<TranscribeHistoryService> historyClient;
    std::shared_ptr<UsageStatsService> statsClient;
    std::unique_ptr<UsageDashboardViewModel> model;
};
