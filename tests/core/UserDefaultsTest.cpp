#include "core/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(UserDefaultsTest, ValuesKeepTheirTypeAcrossReopening)
{
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC);
    {
        UserDefaults defaults(path);
        defaults.setString(QStringLiteral("s"), QStringLiteral("文本"));
        defaults.setData(QStringLiteral("d"), QByteArray("\x00\xff{", 3));
        defaults.setDate(QStringLiteral("t"), when);
        defaults.setBoolean(QStringLiteral("b"), false);
        defaults.setInteger(QStringLiteral("i"), 9007199254740993LL);
        defaults.setNumber(QStringLiteral("n"), 0.1);
        defaults.setNumber(QStringLiteral("inf"), -std::numeric_limits<double>::infinity());
        defaults.setNumber(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        defaults.setStringList(QStringLiteral("list"), {QStringLiteral("读"), QString(), QStringLiteral("write")});
        defaults.setStringList(QStringLiteral("empty list"), {});
        defaults.setString(QStringLiteral("gone"), QStringLiteral("x"));
        defaults.remove(QStringLiteral("gone"));
    }
    const UserDefaults reopened(path);
    EXPECT_EQ(reopened.string(QStringLiteral("s")), QStringLiteral("文本"));
    EXPECT_EQ(reopened.data(QStringLiteral("d")), QByteArray("\x00\xff{", 3));
    EXPECT_EQ(reopened.date(QStringLiteral("t")), when);
    EXPECT_EQ(reopened.boolean(QStringLiteral("b")), false);
    EXPECT_EQ(reopened.integer(QStringLiteral("i")), 9007199254740993LL);
    EXPECT_EQ(reopened.number(QStringLiteral("n")), 0.1);
    EXPECT_EQ(reopened.number(QStringLiteral("inf")), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(reopened.number(QStringLiteral("nan")).value_or(0)));
    EXPECT_EQ(reopened.stringList(QStringLiteral("list")),
              (QStringList{QStringLiteral("读"), QString(), QStringLiteral("write")}));
    EXPECT_EQ(reopened.stringList(QStringLiteral("empty list")), QStringList());
    EXPECT_FALSE(testsupport::readFile(path).contains("null")) << "JSON has no number for these, and null would lose them";
    EXPECT_FALSE(reopened.contains(QStringLiteral("gone")));
    EXPECT_EQ(reopened.string(QStringLiteral("b")), std::nullopt) << "a value is read only as its own type";
    EXPECT_EQ(UserDefaults::standardFilePath(), path);
}

TEST(UserDefaultsTest, AnUnreadableFileIsMovedAsideAndUnknownValuesAreKept)
{
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("{broken");
    }
    UserDefaults defaults(path);
    defaults.setString(QStringLiteral("k"), QStringLiteral("v"));
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("settings.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first());
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "{broken");

    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"future": {"set": [1, 2]}, "k": {"string": "v"}})");
    }
    UserDefaults later(path);
    later.setBoolean(QStringLiteral("flag"), true);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    EXPECT_TRUE(written.readAll().contains("\"future\"")) << "a value of an unknown type is written back";
}

TEST(UserDefaultsTest, EntriesOfAnUnexpectedTypeAreReportedAsStored)
{
    struct Case
    {
        const char *key;
        QByteArray entry;
    };
    const Case cases[] = {
        {"text", R"({"string":"{\"modelName\":\"m\"}"})"},
        {"number", R"({"data":12345})"},
        {"notBase64", R"({"data":"**not base64**"})"},
        {"bare", "42"},
        {"futureType", R"({"set":[1,2]})"},
        {"mixedList", R"({"strings":["a",1]})"},
        {"listOfObject", R"({"strings":{"a":"b"}})"},
    };
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    QByteArray file = "{";
    for (const Case &c : cases)
        file += '"' + QByteArray(c.key) + "\": " + c.entry + ',';
    file.back() = '}';
    testsupport::writeFile(path, file);

    const UserDefaults defaults(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(defaults.data(key), std::nullopt);
        EXPECT_EQ(defaults.stringList(key), std::nullopt);
        EXPECT_TRUE(defaults.contains(key));
        EXPECT_EQ(defaults.storedEntry(key), c.entry) << "as the file holds it";
    }
    EXPECT_EQ(defaults.storedEntry(QStringLiteral("absent")), std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("absent")));
}

TEST(UserDefaultsTest, AFileThatCannotBeReadIsNeverWritten)
{
    // A folder where the file should be cannot be read even by root, for whom permissions are no
    // obstacle.
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    ASSERT_TRUE(QDir().mkpath(path));
    testsupport::writeFile(path + QStringLiteral("/inside"), "kept");

    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.isReadOnly());
    EXPECT_FALSE(defaults.setString(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(defaults.string(QStringLiteral("k")), QStringLiteral("v")) << "the change holds for this run";
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(testsupport::readFile(path + QStringLiteral("/inside")), "kept");
}

TEST(UserDefaultsTest, AFileWithoutReadPermissionIsNeverWritten)
{
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    const QByteArray content = R"({"k": {"string": "mine"}})";
    testsupport::writeFile(path, content);
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission (root)";

    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.isReadOnly());
    EXPECT_FALSE(defaults.setBoolean(QStringLiteral("other"), true));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(testsupport::readFile(path), content);
}

TEST(UserDefaultsTest, WritesSayWhetherTheyReachedTheFile)
{
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    testsupport::writeFile(folder, "a file where the config folder should be"); // no folder can be made there, even by root

    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.isReadOnly()) << "a file that does not exist yet is no damage";
    {
        const LogCapture log;
        EXPECT_FALSE(defaults.setString(QStringLiteral("first"), QStringLiteral("1")));
        EXPECT_EQ(log.messages(QStringLiteral("com.kesto.agent.defaults")).join(QLatin1Char('\n')).toStdString(),
                  QStringLiteral("Could not write %1: %2 is not a folder").arg(path, folder).toStdString())
            << "the line names the cause";
    }
    EXPECT_FALSE(defaults.remove(QStringLiteral("first")));
    EXPECT_FALSE(defaults.setString(QStringLiteral("first"), QStringLiteral("1")));
    EXPECT_TRUE(defaults.remove(QStringLiteral("never set"))) << "nothing to write";

    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(defaults.setString(QStringLiteral("second"), QStringLiteral("2")));
    const UserDefaults reopened(path);
    EXPECT_EQ(reopened.string(QStringLiteral("first")), QStringLiteral("1")) << "carried along by the next write";
    EXPECT_EQ(reopened.string(QStringLiteral("second")), QStringLiteral("2"));
}

// A kill between a save's full copy and its rename leaves the copy beside the file; the next start
// removes such copies of its own file, and nothing else: the user's own copies stay, whatever
// their name.
TEST(UserDefaultsTest, CopiesThatKilledSavesLeftAreRemovedAtStart)
{
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    testsupport::writeFile(path, R"({"k": {"string": "saved"}})");
    const QStringList leftovers{QStringLiteral("settings.json.vendral-unfinished-DzZOLr"),
                                QStringLiteral("settings.json.vendral-unfinished-a1B2c3")};
    const QStringList others{QStringLiteral("settings.json.backup"),
                             QStringLiteral("settings.json.before"),
                             QStringLiteral("settings.json.DzZOLr"),
                             QStringLiteral("settings.json.abc"),
                             QStringLiteral("settings.json.vendral-unfinished-DzZOLr7"),
                             QStringLiteral("settings.json.unreadable-20240229T235958"),
                             QStringLiteral("other.json.vendral-unfinished-DzZOLr"),
                             QStringLiteral("settings.jsonXvendral-unfinished-DzZOLr")};
    for (const QString &name : leftovers + others)
        testsupport::writeFile(folder + QLatin1Char('/') + name, R"({"k": {"string": "half"}})");

    const UserDefaults defaults(path);
    EXPECT_EQ(defaults.string(QStringLiteral("k")), QStringLiteral("saved"));
    QStringList remaining = QDir(folder).entryList(QDir::Files);
    remaining.removeOne(QStringLiteral("settings.json"));
    EXPECT_EQ(QSet<QString>(remaining.cbegin(), remaining.cend()), QSet<QString>(others.cbegin(), others.cend()));
}
