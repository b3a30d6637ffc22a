#include "referral/FissionStore.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionService.h"
#include "referral/FissionSessionAccess.h"
#include "referral/LedgerEntryTexts.h"
#include "tests/dictation/StartedTask.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"

#include "orv/OrvNetworkManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <functional>

using devservice::DevResponse;
using namespace std::chrono_literals;

namespace {

// The sign-in state as the store asks for it, set by the test.
class TestFissionSession : public FissionSessionAccess
{
public:
    QCoro::Task<void> refreshSessionIfNeeded(bool) override
    {
        ++refreshChecks;
        co_return;
    }
    bool isSignedIn() const override { return signedIn; }
    std::optional<QString> authorizationHeaderValue() const override { return authorization; }

    bool signedIn = false;
    std::optional<QString> authorization;
    int refreshChecks = 0;
};

const QString storeCategory = QStringLiteral("com.kesto.agent.fission.store");

} // namespace

class FissionStoreTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        store = std::make_unique<FissionStore>(authManager, std::make_shared<FissionService>(),
                                               RodaLogger(QStringLiteral("fission.store")));
    }

    void signIn()
    {
        session->signIn(service().state(), QStringLiteral("user-1"));
        authManager->signedIn = true;
        authManager->authorization = QStringLiteral("Bearer ") + session->accessToken;
    }

    qsizetype requests(const QString &path) const
    {
        return const_cast<FissionStoreTest *>(this)->service().receivedRequests(path).size();
    }

    // Answers the route's next request after a while, so that a test sees it in flight.
    void holdNext(const QString &path, DevResponse response = DevResponse::envelope(QJsonObject()))
    {
        service().scriptNext("GET", path, std::move(response.withDelay(300ms)));
    }

    std::shared_ptr<TestFissionSession> authManager = std::make_shared<TestFissionSession>();
    std::unique_ptr<FissionStore> store;
};

TEST_F(FissionStoreTest, SignedOutNothingIsRequestedAndEarlierDataStay)
{
    signIn();
    testsupport::runTask(store->refreshStatus(false));
    ASSERT_TRUE(store->status());
    authManager->signedIn = false;
    QSignalSpy anyLoading(store.get(), &FissionStore::isLoadingStatusChanged);
    for (bool force : {false, true})
        testsupport::runTask(store->refreshStatus(force));
    testsupport::runTask(store->refreshBanners(true));
    testsupport::runTask(store->refreshWallets());
    testsupport::runTask(store->loadLedger(true));
    EXPECT_TRUE(store->status());
    EXPECT_EQ(anyLoading.count(), 0);
    EXPECT_EQ(requests(FissionService::statusPath), 1);
    EXPECT_EQ(
        requests(FissionService::bannersPath) + requests(FissionService::walletsPath) + requests(FissionService::ledgersPath), 0);
}

TEST_F(FissionStoreTest, RefreshesPublishTheirDataAndClearTheirFlags)
{
    signIn();
    LogCapture log;
    QSignalSpy statusLoading(store.get(), &FissionStore::isLoadingStatusChanged);
    QSignalSpy wallets(store.get(), &FissionStore::walletsChanged);
    testsupport::runTask(store->refreshStatus(true));
    testsupport::runTask(store->refreshBanners(true));
    testsupport::runTask(store->refreshWallets());

    EXPECT_TRUE(store->status()->entitlement->active);
    ASSERT_EQ(store->banners().size(), 1);
    ASSERT_EQ(store->wallets().size(), 1);
    EXPECT_EQ(wallets.count(), 1);
    EXPECT_EQ(statusLoading.count(), 2);
    EXPECT_FALSE(store->isLoadingStatus() || store->isLoadingBanners() || store->isLoadingWallets());
    EXPECT_EQ(store->lastErrorMessage(), std::nullopt);
    const QStringList lines = log.messages(storeCategory);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] refreshBanners succeeded count=1 ids=[invite-friends]")));

    const struct
    {
        const char *banners;
        QString logged;
    } cases[] = {
        {R"([])", QStringLiteral("count=0 ids=[]")},
        {R"([{"id": "a", "title": "A"}, {"id": "b", "title": "B"}])", QStringLiteral("count=2 ids=[a,b]")},
    };
    for (const auto &example : cases) {
        const QJsonArray banners = QJsonDocument::fromJson(example.banners).array();
        service().scriptNext("GET", FissionService::bannersPath,
                             DevResponse::envelope(QJsonObject{{QStringLiteral("banners"), banners}}));
        testsupport::runTask(store->refreshBanners(false));
        EXPECT_TRUE(log.messages(storeCategory).last().endsWith(example.logged));
        EXPECT_EQ(store->banners().size(), banners.size());
    }
}

TEST_F(FissionStoreTest, AnUnforcedRefreshWaitsOutOneInFlightAndAForcedOneSendsAnother)
{
    signIn();
    holdNext(FissionService::statusPath);
    holdNext(FissionService::walletsPath, DevResponse::envelope(QJsonObject{{QStringLiteral("wallets"), QJsonArray()}}));
    QCoro::Task<void> first = store->refreshStatus(false);
    QCoro::Task<void> wallets = store->refreshWallets();
    EXPECT_TRUE(store->isLoadingStatus());
    EXPECT_TRUE(store->isLoadingWallets());
    testsupport::runTask(store->refreshStatus(false));
    testsupport::runTask(store->refreshWallets());

    testsupport::runTask(store->refreshStatus(true));
    // The first of the two to end lowers the flag.
    EXPECT_FALSE(store->isLoadingStatus());
    EXPECT_TRUE(store->status()->entitlement);
    testsupport::runTask(std::move(first));
    testsupport::runTask(std::move(wallets));
    EXPECT_EQ(requests(FissionService::statusPath), 2);
    EXPECT_EQ(requests(FissionService::walletsPath), 1);
}

TEST_F(FissionStoreTest, AFailureKeepsTheDataAndAnySuccessClearsItsMessage)
{
    signIn();
    testsupport::runTask(store->refreshWallets());
    const QList<FissionWallet> before = store->wallets();
    LogCapture log;
    service().scriptNext("GET", FissionService::walletsPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    testsupport::runTask(store->refreshWallets());
    ASSERT_TRUE(store->lastErrorMessage());
    EXPECT_EQ(store->wallets(), before);
    EXPECT_FALSE(store->isLoadingWallets());
    ASSERT_EQ(log.messages(storeCategory).size(), 1);
    EXPECT_TRUE(log.messages(storeCategory)[0].endsWith(QStringLiteral("refreshWallets failed: ") + *store->lastErrorMessage()));
    EXPECT_EQ(log.entries().constLast().type, QtCriticalMsg);

    testsupport::runTask(store->refreshStatus(false));
    EXPECT_EQ(store->lastErrorMessage(), std::nullopt);
}

// The quit ends the requests in flight, cancelled (as the program does once its event loop has
// ended): that is no failure. Each kind ends its loading, with no error message and nothing
// logged, and keeps what it had.
TEST_F(FissionStoreTest, ARequestEndedByTheQuitIsNoFailure)
{
    signIn();
    testsupport::runTask(FissionDashboardActions::refreshFissionData(*store, true));
    testsupport::runTask(store->loadLedger(false)); // the first page: the next one is asked for below
    ASSERT_TRUE(store->status() && store->ledgerNextCursor());
    struct Case
    {
        const char *name;
        QString path;
        std::function<QCoro::Task<void>()> start;
        std::function<bool()> loading;
    };
    FissionStore &s = *store;
    const Case cases[] = {
        {"status", FissionService::statusPath, [&s] { return s.refreshStatus(true); }, [&s] { return s.isLoadingStatus(); }},
        {"banners", FissionService::bannersPath, [&s] { return s.refreshBanners(true); }, [&s] { return s.isLoadingBanners(); }},
        {"wallets", FissionService::walletsPath, [&s] { return s.refreshWallets(); }, [&s] { return s.isLoadingWallets(); }},
        {"ledger", FissionService::ledgersPath, [&s] { return s.loadLedger(false); }, [&s] { return s.isLoadingLedger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FissionStatus> status = s.status();
        const QList<FissionBanner> banners = s.banners();
        const QList<FissionWallet> wallets = s.wallets();
        const QList<FissionLedgerEntry> ledger = s.ledgerEntries();
        service().holdAnswers("GET", c.path);
        StartedTask<void> refresh(c.start());
        ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", c.path) == 1; }));
        ASSERT_TRUE(c.loading());

        LogCapture log;
        OrvNetworkManager::finishAllSessions();
        ASSERT_TRUE(testsupport::waitFor([&] { return refresh.done(); }));
        EXPECT_FALSE(c.loading());
        EXPECT_EQ(s.lastErrorMessage(), std::nullopt);
        EXPECT_TRUE(log.messages(storeCategory).isEmpty()) << log.allText().toStdString();
        for (const LogCapture::Entry &entry : log.entries()) {
            EXPECT_NE(entry.type, QtWarningMsg) << entry.message.toStdString();
            EXPECT_NE(entry.type, QtCriticalMsg) << entry.message.toStdString();
        }
        EXPECT_EQ(s.status(), status);
        EXPECT_EQ(s.banners(), banners);
        EXPECT_EQ(s.wallets(), wallets);
        EXPECT_EQ(s.ledgerEntries(), ledger);

        service().releaseAnswers("GET", c.path);
        setUpNetwork(configuration());
    }
}

TEST_F(FissionStoreTest, ASessionLostBetweenTheTwoChecksFailsWithTheExpiredText)
{
    signIn();
    authManager->authorization.reset();
    LogCapture log;
    testsupport::runTask(store->refreshStatus(true));
    testsupport::runTask(store->loadLedger(false));
    const QString expired = localizedString(QStringLiteral("fission_session_expired"));
    EXPECT_EQ(store->lastErrorMessage(), expired);
    EXPECT_EQ(store->status(), std::nullopt);
    EXPECT_FALSE(store->isLoadingStatus() || store->isLoadingLedger());
    EXPECT_TRUE(log.messages(storeCategory).first().endsWith(QStringLiteral("refreshStatus failed: ") + expired));
    EXPECT_TRUE(log.messages(storeCategory).last().endsWith(QStringLiteral("loadLedger failed: ") + expired));
    EXPECT_EQ(requests(FissionService::statusPath) + requests(FissionService::ledgersPath), 0);
}

TEST_F(FissionStoreTest, TheLedgerPagesThroughToItsEnd)
{
    signIn();
    testsupport::runTask(store->loadLedger(false));
    EXPECT_EQ(store->ledgerEntries().size(), 20);
    EXPECT_EQ(store->ledgerNextCursor(), QStringLiteral("20"));
    // The service's dates carry the fractional seconds the sheet's date rule reads.
    for (const FissionLedgerEntry &shown : store->ledgerEntries())
        EXPECT_NE(LedgerEntryTexts::dateLine(shown.occurredAt, AppLanguage::en, "UTC"), shown.occurredAt.value_or(QString()));
    testsupport::runTask(store->loadLedger(false));
    EXPECT_EQ(store->ledgerEntries().size(), 25);
    EXPECT_EQ(store->ledgerNextCursor(), std::nullopt);
    testsupport::runTask(store->loadLedger(false)); // the end: nothing is asked
    const QList<devservice::DevRequest> sent = service().receivedRequests(FissionService::ledgersPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent[0].query.hasQueryItem(QStringLiteral("cursor")));
    EXPECT_EQ(sent[0].query.queryItemValue(QStringLiteral("wallet_type")), FissionStore::ledgerWalletType);
    EXPECT_EQ(sent[0].query.queryItemValue(QStringLiteral("asset_type")), FissionStore::ledgerAssetType);
    EXPECT_EQ(sent[1].query.queryItemValue(QStringLiteral("cursor")), QStringLiteral("20"));

    // A page whose entry repeats one already listed is appended as it is; an empty token ends.
    const QJsonObject entry{{QStringLiteral("id"), QStringLiteral("ledger-1")},
                            {QStringLiteral("asset_type"), QStringLiteral("point")},
                            {QStringLiteral("wallet_type"), QStringLiteral("earned")},
                            {QStringLiteral("mutation_type"), QStringLiteral("credit")},
                            {QStringLiteral("amount"), 1}};
    holdNext(FissionService::ledgersPath,
             DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray{entry, entry}},
                                               {QStringLiteral("next_page_token"), QString()}}));
    QCoro::Task<void> reloading = store->loadLedger(true);
    EXPECT_TRUE(store->ledgerEntries().isEmpty());
    EXPECT_TRUE(store->isLoadingLedger());
    testsupport::runTask(store->loadLedger(true)); // in flight: returns without a change
    testsupport::runTask(std::move(reloading));
    ASSERT_EQ(store->ledgerEntries().size(), 2);
    EXPECT_EQ(store->ledgerEntries()[0], store->ledgerEntries()[1]);
    EXPECT_EQ(store->ledgerNextCursor(), std::nullopt);
    EXPECT_EQ(service().receivedRequests(FissionService::ledgersPath).size(), 3);
}

TEST_F(FissionStoreTest, AnEmptyLedgerIsAskedForAgainAndAFailedResetStaysEmpty)
{
    signIn();
    service().scriptNext("GET", FissionService::ledgersPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray()}}));
    testsupport::runTask(store->loadLedger(false));
    testsupport::runTask(store->loadLedger(false));
    EXPECT_EQ(requests(FissionService::ledgersPath), 2);
    EXPECT_EQ(store->ledgerEntries().size(), 20);

    service().scriptNext("GET", FissionService::ledgersPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    testsupport::runTask(store->loadLedger(true));
    EXPECT_TRUE(store->ledgerEntries().isEmpty());
    EXPECT_EQ(store->ledgerNextCursor(), std::nullopt);
    EXPECT_TRUE(store->lastErrorMessage());
    EXPECT_FALSE(store->isLoadingLedger());
}

TEST_F(FissionStoreTest, ResetClearsEverythingAtOnceAndDropsWhatTheRequestsStillOutBring)
{
    signIn();
    testsupport::runTask(store->refreshBanners(true));
    testsupport::runTask(store->refreshWallets());
    testsupport::runTask(store->loadLedger(false));
    service().scriptNext("GET", FissionService::walletsPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    testsupport::runTask(store->refreshWallets());
    holdNext(FissionService::statusPath);
    holdNext(FissionService::ledgersPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    QCoro::Task<void> status = store->refreshStatus(false);
    QCoro::Task<void> ledger = store->loadLedger(true);
    ASSERT_TRUE(store->isLoadingStatus() && store->isLoadingLedger());

    QSignalSpy loading(store.get(), &FissionStore::isLoadingStatusChanged);
    store->reset();
    EXPECT_EQ(loading.count(), 1);
    EXPECT_FALSE(store->isLoadingStatus() || store->isLoadingLedger());
    EXPECT_TRUE(store->banners().isEmpty() && store->wallets().isEmpty() && store->ledgerEntries().isEmpty());
    EXPECT_EQ(store->ledgerNextCursor(), std::nullopt);
    EXPECT_EQ(store->lastErrorMessage(), std::nullopt);

    testsupport::runTask(std::move(status));
    testsupport::runTask(std::move(ledger));
    EXPECT_EQ(store->status(), std::nullopt);
    EXPECT_EQ(store->lastErrorMessage(), std::nullopt);
    EXPECT_FALSE(store->isLoadingStatus() || store->isLoadingLedger());
}

TEST_F(FissionStoreTest, TheNextPageIsAskedForOnlyAtTheLastRowWhileMoreRemain)
{
    signIn();
    testsupport::runTask(store->loadLedger(true));
    ASSERT_EQ(store->ledgerEntries().size(), 20);
    const FissionLedgerEntry last = store->ledgerEntries().constLast();

    FissionDashboardActions::loadMoreLedgerIfNeeded(*store, store->ledgerEntries().at(5));
    EXPECT_FALSE(store->isLoadingLedger());
    EXPECT_EQ(requests(FissionService::ledgersPath), 1);

    holdNext(FissionService::ledgersPath);
    FissionDashboardActions::reloadLedger(*store);
    FissionDashboardActions::loadMoreLedgerIfNeeded(*store, last); // a page is loading
    ASSERT_TRUE(testsupport::waitFor([&] { return !store->isLoadingLedger(); }));
    EXPECT_EQ(requests(FissionService::ledgersPath), 2);

    testsupport::runTask(store->loadLedger(true));
    FissionDashboardActions::loadMoreLedgerIfNeeded(*store, store->ledgerEntries().constLast());
    ASSERT_TRUE(testsupport::waitFor([&] { return store->ledgerEntries().size() == 25 && !store->isLoadingLedger(); }));
    EXPECT_EQ(service().receivedRequests(FissionService::ledgersPath).constLast().query.queryItemValue(QStringLiteral("cursor")),
              QStringLiteral("20"));

    FissionDashboardActions::loadMoreLedgerIfNeeded(*store, store->ledgerEntries().constLast()); // no cursor left
    EXPECT_FALSE(store->isLoadingLedger());
    EXPECT_EQ(requests(FissionService::ledgersPath), 4);
}

TEST_F(FissionStoreTest, TheDashboardRefreshFetchesStatusBannersAndWalletsTogether)
{
    signIn();
    holdNext(FissionService::statusPath);
    QCoro::Task<void> inFlight = store->refreshStatus(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return requests(FissionService::statusPath) == 1; }));

    testsupport::runTask(FissionDashboardActions::refreshFissionData(*store, false));
    EXPECT_EQ(requests(FissionService::statusPath), 1) << "an unforced refresh waits out the status in flight";
    EXPECT_EQ(requests(FissionService::bannersPath), 1);
    EXPECT_EQ(requests(FissionService::walletsPath), 1);
    EXPECT_EQ(store->wallets().size(), 1);

    testsupport::runTask(FissionDashboardActions::refreshFissionData(*store, true));
    EXPECT_EQ(requests(FissionService::statusPath), 2);
    EXPECT_FALSE(store->isLoadingBanners() || store->isLoadingWallets());
    testsupport::runTask(std::move(inFlight));
    EXPECT_TRUE(store->status());
}
