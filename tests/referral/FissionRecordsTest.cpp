#include "referral/FissionBanner.h"
#include "referral/FissionLedgerEntry.h"
#include "referral/FissionStatus.h"
#include "referral/FissionWallet.h"

#include "orv/OrvJSONCodingError.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

template<typename Record>
bool decodes(const char *text)
{
    try {
        Record::fromJson(json(text));
        return true;
    } catch (const OrvJSONCodingError &) {
        return false;
    }
}

} // namespace

TEST(FissionRecordsTest, StatusGroupsAndScalarsFollowTheirTypes)
{
    const struct
    {
        const char *json;
        bool decodes;
    } cases[] = {
        {R"({})", true},
        {R"({"entitlement": null, "invite": null})", true},
        {R"({"entitlement": {"expires_at": "2027-01-01T00:00:00Z"}})", false},
        {R"({"entitlement": {"active": 1}})", false},
        {R"({"activation": {"completed": "true"}})", false},
        {R"({"activation": {"completed_at": "x"}})", false},
        {R"({"package_active": true})", false},
        {R"({"package_active": "1"})", false},
        {R"({"package_active": 2})", true},
        {R"({"is_maas_vip": 1})", false},
        {R"({"rewards": {"daily_check_in": {"enabled": "yes"}}})", false},
        {R"({"account_health": {"is_banned": false, "status": "ok"}})", true},
        {R"({"plan_level": 3, "coding_plan_level": "pro"})", false},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.json);
        EXPECT_EQ(decodes<FissionStatus>(example.json), example.decodes);
    }
}

TEST(FissionRecordsTest, StatusReadsEveryMemberUnderItsSnakeCaseKey)
{
    const FissionStatus status = FissionStatus::fromJson(json(R"({
        "entitlement": {"active": true, "expires_at": "2027-01-01T00:00:00Z", "seconds_remaining": 3600.5},
        "activation": {"completed": true, "completed_at": "2026-01-01T00:00:00Z", "source": "invite"},
        "invite": {"code": "AB12", "status": "open", "expires_at": "2026-12-31T00:00:00Z"},
        "rewards": {"daily_check_in": {"enabled": true}},
        "account_health": {"status": "ok", "is_banned": false, "last_login_at": "2026-12-01T00:00:00Z"},
        "share_message": "join me", "package_active": 1, "is_maas_vip": false, "entitlementActive": false})"));
    EXPECT_EQ(status.entitlement, (FissionStatus::Entitlement{true, QStringLiteral("2027-01-01T00:00:00Z"), 3600.5}));
    EXPECT_EQ(status.activation,
              (FissionStatus::Activation{true, QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("invite")}));
    EXPECT_EQ(status.invite,
              (FissionStatus::Invite{QStringLiteral("AB12"), QStringLiteral("open"), QStringLiteral("2026-12-31T00:00:00Z")}));
    EXPECT_EQ(status.rewards, FissionStatus::ShareRewards{FissionStatus::ShareRewards::DailyCheckIn{true}});
    EXPECT_EQ(status.accountHealth,
              (FissionStatus::AccountHealth{QStringLiteral("ok"), false, QStringLiteral("2026-12-01T00:00:00Z")}));
    EXPECT_EQ(status.shareMessage, QStringLiteral("join me"));
    EXPECT_EQ(status.packageActive, 1);
    EXPECT_EQ(status.isMaasVip, false);
    EXPECT_EQ(FissionStatus::fromJson(json(R"({"entitlement": {"active": false, "seconds_remaining": 3600}})"))
                  .entitlement->secondsRemaining,
              3600.0);
}

TEST(FissionRecordsTest, PlanLevelIsTheFirstNonBlankOfItsThreeKeysTrimmed)
{
    const struct
    {
        const char *json;
        std::optional<QString> level;
    } cases[] = {
        {R"({"plan_level": "", "coding_plan_level": "  pro\n"})", QStringLiteral("pro")},
        {R"({"plan_level": " ", "coding_plan_level": null, "plan_tier": "team"})", QStringLiteral("team")},
        {R"({"plan_level": "max", "coding_plan_level": "pro", "plan_tier": "team"})", QStringLiteral("max")},
        {R"({"plan_level": "\t", "coding_plan_level": "", "plan_tier": "\n"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.json);
        EXPECT_EQ(FissionStatus::fromJson(json(example.json)).codingPlanLevel, example.level);
    }
}

TEST(FissionRecordsTest, OneFailingBannerFailsTheListButABadExtraIsOnlyDropped)
{
    const FissionBannerList list = FissionBannerList::fromJson(json(R"({"banners": [
        {"id": "a", "title": "A", "extra": {"n": 1}},
        {"id": "b", "title": "B", "extra": {"k": "v"}, "theme": {"gradient_colors": ["#fff", "#000"]}},
        {"id": "c", "title": "C", "extra": "text"}]})"));
    ASSERT_EQ(list.banners.size(), 3);
    EXPECT_EQ(list.banners[0].extra, std::nullopt);
    EXPECT_EQ(list.banners[1].extra, (QMap<QString, QString>{{QStringLiteral("k"), QStringLiteral("v")}}));
    EXPECT_EQ(list.banners[1].theme,
              (FissionBanner::Theme{QStringList{QStringLiteral("#fff"), QStringLiteral("#000")}, std::nullopt}));
    EXPECT_EQ(list.banners[2].extra, std::nullopt);

    EXPECT_TRUE(decodes<FissionBannerList>(R"({"banners": []})"));
    for (const char *failing :
         {R"({})", R"({"banners": [{"title": "no id"}]})", R"({"banners": [{"id": 5, "title": "T"}]})",
          R"({"banners": [{"id": "a"}]})", R"({"banners": [{"id": "a", "title": "T", "theme": {"gradient_colors": [1]}}]})"}) {
        SCOPED_TRACE(failing);
        EXPECT_FALSE(decodes<FissionBannerList>(failing));
    }
}

TEST(FissionRecordsTest, AWalletIsNamedByItsWalletKeyAndNeedsItsAmounts)
{
    const FissionWalletResponse response = FissionWalletResponse::fromJson(
        json(R"({"wallets": [{"id": "other", "wallet": "earned", "balance": 120, "pending_amount": 5}]})"));
    EXPECT_EQ(response.wallets,
              QList<FissionWallet>({{QStringLiteral("earned"), QStringLiteral("earned"), 120, 5, std::nullopt}}));
    for (const char *failing : {R"({"wallets": [{"wallet": "earned", "balance": "120", "pending_amount": 5}]})",
                                R"({"wallets": [{"wallet": "earned", "balance": 120}]})", R"({})"}) {
        SCOPED_TRACE(failing);
        EXPECT_FALSE(decodes<FissionWalletResponse>(failing));
    }
}

TEST(FissionRecordsTest, ALedgerPageNeedsItsEntriesAndStringMetadata)
{
    const FissionLedgerResponse empty = FissionLedgerResponse::fromJson(json(R"({"entries": []})"));
    EXPECT_TRUE(empty.entries.isEmpty());
    EXPECT_EQ(empty.nextPageToken, std::nullopt);

    const FissionLedgerResponse page = FissionLedgerResponse::fromJson(json(R"({"entries": [
        {"id": "1", "asset_type": "point", "wallet_type": "earned", "mutation_type": "credit", "amount": -3,
         "metadata": null, "entitlement_id": "e"}], "next_page_token": "20"})"));
    ASSERT_EQ(page.entries.size(), 1);
    EXPECT_EQ(page.entries[0].amount, -3);
    EXPECT_EQ(page.entries[0].metadata, std::nullopt);
    EXPECT_EQ(page.entries[0].entitlementID, QStringLiteral("e"));
    EXPECT_EQ(page.nextPageToken, QStringLiteral("20"));

    for (const char *failing : {R"({"next_page_token": "x"})",
                                R"({"entries": [{"id": "1", "asset_type": "point", "wallet_type": "earned",
                                   "mutation_type": "credit", "amount": 1, "metadata": {"n": 2}}]})",
                                R"({"entries": [{"id": "1", "asset_type": "point", "wallet_type": "earned", "amount": 1}]})"}) {
        SCOPED_TRACE(failing);
        EXPECT_FALSE(decodes<FissionLedgerResponse>(failing));
    }
}
