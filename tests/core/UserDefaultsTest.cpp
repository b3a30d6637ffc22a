#include "core/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
