#include "ui/referral/LedgerSheetView.h"

#include "referral/FissionDashboardActions.h"
#include "referral/FissionService.h"
#include "referral/FissionSessionAccess.h"
#include "referral/FissionStore.h"
#include "tests/services/RequestLayerFixture.h"
#include "ui/referral/LedgerRow.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using devservice::DevResponse;
using namespace std::chrono_literals;

namespace {

class SignedInSession : public FissionSessionAccess
{
public:
    QCoro::Task<void> refreshSessionIfNeeded(bool) override { co_return; }
    bool isSignedIn() const override { return true; }
    std::optional<QString> authorizationHeaderValue() const override { return authorization; }

    std::optional<QString> authorization;
};

} // namespace

// The sheet at its smallest size over a store signed in at the dev service, whose scripted
// ledger has 25 entries, 20 a page. Rows that come into view ask for the next page as the
// dashboard does.
class LedgerSheetViewTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), QStringLiteral("user-1"));
        authManager->authorization = QStringLiteral("Bearer ") + session->accessToken;
        store = std::make_unique<FissionStore>(authManager, std::make_shared<FissionService>(),
                                               RodaLogger(QStringLiteral("fission.store")));
        sheet = std::make_unique<LedgerSheetView>(
            *store, [this] { ++closes; },
            [this](const FissionLedgerEntry &entry) {
                shown.append(entry.id);
                FissionDashboardActions::loadMoreLedgerIfNeeded(*store, entry);
            },
            LedgerSheetView::DateStyle{[] { return AppLanguage::en; }, "UTC"});
        sheet->resize(520, 420);
        sheet->show();
    }

    qsizetype ledgerRequests() { return service().receivedRequests(FissionService::ledgersPath).size(); }
    void holdNextPage(DevResponse response)
    {
        service().scriptNext("GET", FissionService::ledgersPath, std::move(response.withDelay(300ms)));
    }
    bool settled() { return !store->isLoadingLedger(); }

    std::shared_ptr<SignedInSession> authManager = std::make_shared<SignedInSession>();
    std::unique_ptr<FissionStore> store;
    std::unique_ptr<LedgerSheetView> sheet;
    int closes = 0;
    QStringList shown;
};

TEST_F(LedgerSheetViewTest, RowsShowEachEntryTitledDatedAndSigned)
{
    const QJsonObject base{{QStringLiteral("asset_type"), QStringLiteral("point")},
                           {QStringLiteral("wallet_type"), QStringLiteral("earned")},
                           {QStringLiteral("mutation_type"), QStringLiteral("debit")}};
    QJsonObject spent = base;
    spent.insert(QStringLiteral("id"), QStringLiteral("a"));
    spent.insert(QStringLiteral("amount"), -15);
    spent.insert(QStringLiteral("occurred_at"), QStringLiteral("2025-03-01T08:15:30.123Z"));
    QJsonObject nothing = base;
    nothing.insert(QStringLiteral("id"), QStringLiteral("b"));
    nothing.insert(QStringLiteral("amount"), 0);
    nothing.insert(QStringLiteral("source"), QStringLiteral("Campaign"));
    nothing.insert(QStringLiteral("occurred_at"), QStringLiteral("2025-03-01T08:15:30Z"));
    service().scriptNext("GET", FissionService::ledgersPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray{spent, nothing}}}));

    testsupport::runTask(store->loadLedger(true));

    const QList<LedgerRow *> rows = sheet->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->titleText(), localizedString(QStringLiteral("ledger_source_debit")));
    EXPECT_EQ(rows[0]->dateText().replace(QChar(0x202F), QLatin1Char(' ')), QStringLiteral("Mar 1, 2025, 8:15 AM"));
    EXPECT_EQ(rows[0]->amountText(), QStringLiteral("-15"));
    EXPECT_EQ(rows[0]->amountColor(), LedgerRow::negativeColor);
    EXPECT_EQ(rows[1]->titleText(), localizedString(QStringLiteral("ledger_source_campaign")));
    EXPECT_EQ(rows[1]->dateText(), QStringLiteral("2025-03-01T08:15:30Z"));
    EXPECT_EQ(rows[1]->amountText(), QStringLiteral("+0"));
    EXPECT_EQ(rows[1]->amountColor(), LedgerRow::positiveColor);
}

TEST_F(LedgerSheetViewTest, TheFirstPageShowsACentredIndicatorAndReachingTheLastRowLoadsTheNext)
{
    EXPECT_FALSE(sheet->showsCentredIndicator());
    EXPECT_FALSE(sheet->showsFooterIndicator());

    holdNextPage(DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray()}}));
    FissionDashboardActions::reloadLedger(*store);
    EXPECT_TRUE(sheet->showsCentredIndicator());
    ASSERT_TRUE(testsupport::waitFor([&] { return settled(); }));
    EXPECT_FALSE(sheet->showsCentredIndicator()) << "an empty ledger leaves an empty scroll area";
    EXPECT_TRUE(sheet->rows().isEmpty());

    FissionDashboardActions::reloadLedger(*store);
    ASSERT_TRUE(testsupport::waitFor([&] { return settled() && sheet->rows().size() == 20 && !shown.isEmpty(); }));
    EXPECT_FALSE(sheet->showsCentredIndicator());
    EXPECT_FALSE(shown.contains(QStringLiteral("ledger-20"))) << "the last row is below the fold";
    EXPECT_EQ(ledgerRequests(), 2);

    QScrollBar *bar = sheet->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitFor([&] { return settled() && sheet->rows().size() == 25; }));
    EXPECT_EQ(service().receivedRequests(FissionService::ledgersPath).constLast().query.queryItemValue(QStringLiteral("cursor")),
              QStringLiteral("20"));
    EXPECT_FALSE(sheet->showsFooterIndicator());
}

TEST_F(LedgerSheetViewTest, AFollowingPageShowsTheFooterIndicatorUnderTheRows)
{
    testsupport::runTask(store->loadLedger(true));
    holdNextPage(DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray()}}));
    QCoro::Task<void> next = store->loadLedger(false);
    EXPECT_TRUE(sheet->showsFooterIndicator());
    EXPECT_FALSE(sheet->showsCentredIndicator());
    EXPECT_EQ(sheet->rows().size(), 20);
    testsupport::runTask(std::move(next));
    EXPECT_FALSE(sheet->showsFooterIndicator());
}

TEST_F(LedgerSheetViewTest, AFailedPageShowsNoTextAndTheDoneButtonCloses)
{
    service().scriptNext("GET", FissionService::ledgersPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    testsupport::runTask(store->loadLedger(true));
    EXPECT_TRUE(store->lastErrorMessage());
    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_FALSE(sheet->showsCentredIndicator() || sheet->showsFooterIndicator());
    for (const QLabel *label : sheet->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("busy")));

    sheet->doneButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(LedgerSheetViewTest, TextsFollowTheApplicationLanguage)
{
    const AppLanguage before = LocalizationManager::shared().language();
    testsupport::runTask(store->loadLedger(true));
    const auto texts = [&] {
        return QStringList{sheet->findChild<QLabel *>()->text(), sheet->doneButton()->text(), sheet->rows().at(0)->titleText()};
    };
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::zhHans}) {
        LocalizationManager::shared().setLanguage(language);
        const QStringList expected{*localizedStringIfPresent(QStringLiteral("roda_dashboard_points_ledger_title"), language),
                                   *localizedStringIfPresent(QStringLiteral("roda_dashboard_common_done"), language),
                                   *localizedStringIfPresent(QStringLiteral("ledger_source_campaign"), language)};
        EXPECT_TRUE(testsupport::waitFor([&] { return texts() == expected; })) << texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(sheet->rows().size(), 20);
    }
    LocalizationManager::shared().setLanguage(before);
}
