#include "tests/core/SettingsStoreFixture.h"

#include "core/UserScopedKey.h"

class HotwordCacheKeyTest : public SettingsStoreFixture
{
};

// Each user's cached hot words sit under the cache prefix and the escaped user id: an id of
// letters, digits and "-._~" keeps the key it always had, and an id with "/" or "%" reaches only
// its own entry.
TEST_F(HotwordCacheKeyTest, EachUserReadsOnlyTheEntryOfItsOwnEscapedId)
{
    SettingsStore &store = launch();
    struct Case
    {
        const char *userID;
        QString key;
    };
    const Case cases[] = {
        {"user-1_a.b~", SettingsStore::hotwordCachePrefix + QStringLiteral("user-1_a.b~")},
        {"a/b", SettingsStore::hotwordCachePrefix + QStringLiteral("a%2Fb")},
        {"a%2Fb", SettingsStore::hotwordCachePrefix + QStringLiteral("a%252Fb")},
        {"用户", SettingsStore::hotwordCachePrefix + QStringLiteral("%E7%94%A8%E6%88%B7")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userID);
        const QString userID = QString::fromUtf8(c.userID);
        const HotwordCacheSnapshot snapshot{1, 500, {HotwordEntry{std::nullopt, userID, std::nullopt, false}}};
        store.applyHotwordSnapshot(snapshot, userID, true);
        EXPECT_EQ(userScopedKey(SettingsStore::hotwordCachePrefix, userID), c.key);
        EXPECT_TRUE(defaults().contains(c.key));
    }
    SettingsStore &next = launch();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userID);
        const std::optional<HotwordCacheSnapshot> cached = next.loadHotwordCache(QString::fromUtf8(c.userID));
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->items.constFirst().text, QString::fromUtf8(c.userID));
    }
}
