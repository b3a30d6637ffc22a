#include "personas/PersonaCacheStore.h"

#include "tests/support/TestEnvironment.h"

#include "core/StoredValues.h"
#include "core/UserDefaults.h"
#include "core/UserScopedKey.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString userKey = QStringLiteral("rode_verizoz_ezido_vari");
const QString prefix = QStringLiteral("rode_verizoz_ezido_vari_");

class PersonaCacheStoreTest : public ::testing::Test
{
protected:
    static QList<PersonaConfig> somePersonas()
    {
        PersonaConfig custom;
        custom.id = QStringLiteral("1001");
        custom.personaIndex = 3;
        custom.name = QStringLiteral("Mine");
        custom.symbolName = QStringLiteral("star");
        custom.styleInstruction = QStringLiteral("Short and calm.");
        custom.remark = QString();
        return {PersonaConfig::builtinPersonas().first(), custom};
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.settingsFilePath()};
    PersonaCacheStore store{defaults};
};

TEST_F(PersonaCacheStoreTest, KeepsEachUsersSnapshotUnderTheUsersOwnKey)
{
    store.save(somePersonas(), QStringLiteral("1001"), QStringLiteral("42"));
    store.save(somePersonas().mid(0, 1), QStringLiteral("default"), QStringLiteral("a/b c"));

    // Read back from the file, as the next run would.
    UserDefaults reread(environment.settingsFilePath());
    const PersonaCacheStore rereadStore(reread);
    EXPECT_EQ(rereadStore.loadSnapshot(QStringLiteral("42")), (PersonaCacheSnapshot{somePersonas(), QStringLiteral("1001")}));
    EXPECT_EQ(rereadStore.loadSnapshot(QStringLiteral("a/b c")),
              (PersonaCacheSnapshot{somePersonas().mid(0, 1), QStringLiteral("default")}));
    EXPECT_EQ(rereadStore.loadSnapshot(QStringLiteral("41")), std::nullopt);

    EXPECT_TRUE(reread.data(prefix + QStringLiteral("42")));
    // An id with characters outside the plain set is escaped, so no id can name another's entry.
    EXPECT_TRUE(reread.data(userScopedKey(prefix, QStringLiteral("a/b c"))));
    EXPECT_FALSE(reread.contains(prefix + QStringLiteral("a/b c")));
    EXPECT_EQ(reread.string(userKey), QStringLiteral("a/b c"));
}

TEST_F(PersonaCacheStoreTest, UnreadableEntriesReadAsNoneAndStayAsTheyWere)
{
    QJsonObject withoutActive = PersonaCacheSnapshot{somePersonas(), QStringLiteral("default")}.toJson();
    withoutActive.remove(QStringLiteral("activePersonaID"));
    QJsonObject badElement = PersonaCacheSnapshot{somePersonas(), QStringLiteral("default")}.toJson();
    QJsonArray personas = badElement.value(QStringLiteral("personas")).toArray();
    personas.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("broken")}});
    badElement.insert(QStringLiteral("personas"), personas);

    struct Case
    {
        const char *name;
        std::function<void(const QString &key)> store;
    };
    const Case cases[] = {
        {"text that is not JSON", [&](const QString &key) { defaults.setData(key, "not json {"); }},
        {"a string instead of data", [&](const QString &key) { defaults.setString(key, QStringLiteral("{}")); }},
        {"no activePersonaID", [&](const QString &key) { defaults.setData(key, QJsonDocument(withoutActive).toJson()); }},
        {"one persona that cannot be read",
         [&](const QString &key) { defaults.setData(key, QJsonDocument(badElement).toJson()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = prefix + QStringLiteral("42");
        c.store(key);
        const std::optional<QByteArray> before = defaults.storedEntry(key);
        // What is kept aside: the data, or the whole entry when it is not stored as data.
        const std::optional<QByteArray> storedValue = defaults.data(key) ? defaults.data(key) : before;

        EXPECT_EQ(store.loadSnapshot(QStringLiteral("42")), std::nullopt);
        EXPECT_EQ(defaults.storedEntry(key), before);
        EXPECT_EQ(defaults.data(StoredValues::backupKey(key)), storedValue) << "kept aside before the next save replaces it";
    }
}

TEST_F(PersonaCacheStoreTest, ClearRemovesTheSnapshotOfTheUserWrittenLastOnly)
{
    store.save(somePersonas(), QStringLiteral("default"), QStringLiteral("41"));
    store.save(somePersonas(), QStringLiteral("default"), QStringLiteral("42"));

    store.clear();

    EXPECT_FALSE(defaults.contains(prefix + QStringLiteral("42")));
    EXPECT_FALSE(defaults.contains(userKey));
    EXPECT_TRUE(store.loadSnapshot(QStringLiteral("41")));

    // Nobody recorded: nothing else goes.
    store.clear();
    EXPECT_TRUE(store.loadSnapshot(QStringLiteral("41")));
}

} // namespace
