#include "tests/core/SettingsStoreFixture.h"
#include "tests/support/LogCapture.h"

#include <QJsonArray>

#include <functional>

namespace {

HotwordEntry word(const char *text, std::optional<QString> serverID = std::nullopt, bool isAuto = false)
{
    return HotwordEntry{std::move(serverID), QString::fromUtf8(text), std::nullopt, isAuto};
}

} // namespace

class HotwordCacheTest : public SettingsStoreFixture
{
};

TEST_F(HotwordCacheTest, SnapshotsAreCachedPerUserAcrossRestarts)
{
    SettingsStore &store = launch();
    LogCapture capture;
    const HotwordCacheSnapshot snapshot{2, 300, {word("机器学习", QStringLiteral("s1")), word("Qt", QStringLiteral("s2"), true)}};
    store.applyHotwordSnapshot(snapshot, QStringLiteral("alice"), true);

    EXPECT_EQ(store.settings().polisherHotwords, (QStringList{QStringLiteral("机器学习"), QStringLiteral("Qt")}));
    EXPECT_EQ(store.settings().hotwordReplacements[1].source, HotwordSource::automatic);
    EXPECT_EQ(store.settings().hotwordReplacements[0].replacement, QStringLiteral("机器学习"));
    EXPECT_EQ(store.hotwordUsedCount(), 2);
    EXPECT_EQ(store.hotwordMaxCount(), 300);
    EXPECT_EQ(capture.messages(QStringLiteral("com.kesto.agent.userprefs")).size(), 2);
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Applied hotword snapshot count=2 manual=1 auto=1 used=2 max=300")));
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("SettingsStore polisherHotwords=2 replacements=2")));

    SettingsStore &next = launch();
    EXPECT_EQ(next.activeHotwordUserID(), QStringLiteral("alice"));
    EXPECT_EQ(next.loadHotwordCache(QStringLiteral("alice")), snapshot);
    EXPECT_EQ(next.loadHotwordCache(QStringLiteral("bob")), std::nullopt);
    EXPECT_EQ(next.settings().polisherHotwords.size(), 2) << "the record kept them too";
}

TEST_F(HotwordCacheTest, ApplyingKeepsLocalIdsByServerId)
{
    SettingsStore &store = launch();
    store.applyHotwordSnapshot({3, 500, {word("a", QStringLiteral("s1")), word("b", QStringLiteral("s1")), word("c")}},
                               QStringLiteral("u"), false);
    const QList<HotwordReplacement> first = store.settings().hotwordReplacements;
    store.applyHotwordSnapshot({2, 500, {word("renamed", QStringLiteral("s1")), word("c")}}, QStringLiteral("u"), false);
    const QList<HotwordReplacement> second = store.settings().hotwordReplacements;
    EXPECT_EQ(second[0].id, first[0].id) << "the first entry with the server id gives its id";
    EXPECT_EQ(second[0].original, QStringLiteral("renamed"));
    EXPECT_NE(second[1].id, first[2].id) << "a word without server id gets a new id";
    EXPECT_FALSE(defaults().contains(SettingsStore::hotwordCachePrefix + QStringLiteral("u")));
    EXPECT_FALSE(defaults().contains(SettingsStore::hotwordCacheUserKey));
    EXPECT_EQ(store.activeHotwordUserID(), QStringLiteral("u"));
}

TEST_F(HotwordCacheTest, ReadsAPlainArrayAndIgnoresUnreadableData)
{
    SettingsStore &store = launch();
    const QJsonArray array{QJsonObject{{QStringLiteral("text"), QStringLiteral("x")}},
                           QJsonObject{{QStringLiteral("text"), QStringLiteral("y")}, {QStringLiteral("isAuto"), true}}};
    defaults().setData(SettingsStore::hotwordCachePrefix + QStringLiteral("u"), QJsonDocument(array).toJson());
    const std::optional<HotwordCacheSnapshot> read = store.loadHotwordCache(QStringLiteral("u"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->usedCount, 2);
    EXPECT_EQ(read->maxCount, 500);
    EXPECT_FALSE(read->items[0].isAuto);
    EXPECT_TRUE(read->items[1].isAuto);

    defaults().setData(SettingsStore::hotwordCachePrefix + QStringLiteral("v"), "{\"items\": 3}");
    EXPECT_EQ(store.loadHotwordCache(QStringLiteral("v")), std::nullopt);
    EXPECT_TRUE(defaults().contains(SettingsStore::hotwordCachePrefix + QStringLiteral("v"))) << "left as it was";
    EXPECT_TRUE(defaults().contains(SettingsStore::hotwordCachePrefix + QStringLiteral("v.unreadable")));
}

TEST_F(HotwordCacheTest, AnUnreadableCacheIsKeptUnderItsTwinAndTheNextSnapshotLeavesThatAlone)
{
    const QString key = SettingsStore::hotwordCachePrefix + QStringLiteral("u");
    const struct
    {
        const char *name;
        std::function<void(UserDefaults &)> store;
    } cases[] = {
        {"no JSON", [&](UserDefaults &d) { d.setData(key, "{\"items"); }},
        {"no snapshot", [&](UserDefaults &d) { d.setData(key, "{\"items\": 3}"); }},
        {"stored as text", [&](UserDefaults &d) { d.setString(key, QStringLiteral("[]")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.store(defaults());
        const QByteArray stored = defaults().data(key).value_or(defaults().storedEntry(key).value());
        SettingsStore &store = launch();
        LogCapture capture;
        EXPECT_EQ(store.loadHotwordCache(QStringLiteral("u")), std::nullopt);
        EXPECT_TRUE(capture.allText().contains(QStringLiteral("kept under ") + key + QStringLiteral(".unreadable")));
        EXPECT_EQ(defaults().data(key + QStringLiteral(".unreadable")), stored);

        store.applyHotwordSnapshot({1, 500, {word("w")}}, QStringLiteral("u"), true);
        EXPECT_EQ(store.loadHotwordCache(QStringLiteral("u"))->items.size(), 1);
        EXPECT_EQ(defaults().data(key + QStringLiteral(".unreadable")), stored);
        defaults().remove(key + QStringLiteral(".unreadable"));
    }
}

TEST_F(HotwordCacheTest, ReplacingTypedWordsNormalisesThemForTheActiveUser)
{
    SettingsStore &store = launch();
    store.applyHotwordSnapshot({1, 500, {word("old", QStringLiteral("s1"))}}, QStringLiteral("alice"), true);
    store.replaceHotwords({QStringLiteral("  Café \n"), QStringLiteral("CAFE"), QString(), QStringLiteral("新词")});
    EXPECT_EQ(store.settings().polisherHotwords, (QStringList{QStringLiteral("Café"), QStringLiteral("新词")}));
    EXPECT_EQ(store.settings().hotwordReplacements[0].serverID, std::nullopt);
    EXPECT_EQ(store.hotwordUsedCount(), 2);
    EXPECT_EQ(store.loadHotwordCache(QStringLiteral("alice"))->items.size(), 2) << "the cache is rewritten";
}

TEST_F(HotwordCacheTest, ReplacingWithoutAUserChangesOnlyTheRecord)
{
    SettingsStore &store = launch();
    store.replaceHotwords({QStringLiteral("one")});
    EXPECT_EQ(store.settings().polisherHotwords, QStringList{QStringLiteral("one")});
    EXPECT_EQ(store.hotwordUsedCount(), 0);
    EXPECT_FALSE(defaults().contains(SettingsStore::hotwordCacheUserKey));
}

TEST_F(HotwordCacheTest, SignOutClearsTheCacheTheCountsAndTheRecord)
{
    SettingsStore &store = launch();
    store.applyHotwordSnapshot({1, 300, {word("w", QStringLiteral("s"))}}, QStringLiteral("alice"), true);
    store.clearActiveHotwords();
    EXPECT_FALSE(defaults().contains(SettingsStore::hotwordCachePrefix + QStringLiteral("alice")));
    EXPECT_FALSE(defaults().contains(SettingsStore::hotwordCacheUserKey));
    EXPECT_EQ(store.activeHotwordUserID(), std::nullopt);
    EXPECT_EQ(store.hotwordUsedCount(), 0);
    EXPECT_EQ(store.hotwordMaxCount(), 500);
    EXPECT_TRUE(store.settings().polisherHotwords.isEmpty());
    EXPECT_TRUE(launch().settings().hotwordReplacements.isEmpty());

    defaults().setString(SettingsStore::hotwordCacheUserKey, QStringLiteral("ghost"));
    SettingsStore &again = launch();
    again.clearActiveHotwords();
    EXPECT_FALSE(defaults().contains(SettingsStore::hotwordCacheUserKey));
}

// Whoever follows the settings reads the counts that came with the words (the dictionary page
// shows them as soon as a save has been reloaded).
TEST_F(HotwordCacheTest, TheCountsArriveWithTheWordsTheyCount)
{
    SettingsStore &store = launch();
    QList<qint64> seen;
    QObject::connect(&store, &SettingsStore::settingsChanged,
                     [&] { seen.append(store.hotwordUsedCount() * 1000 + store.hotwordMaxCount()); });
    store.applyHotwordSnapshot({2, 500, {word("a", QStringLiteral("s1")), word("b", QStringLiteral("s2"))}}, QStringLiteral("u"),
                               false);
    EXPECT_EQ(seen, QList<qint64>{2 * 1000 + 500});
}
