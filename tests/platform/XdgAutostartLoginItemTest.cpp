#include "platform/linux/XdgAutostartLoginItem.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(XdgAutostartLoginItemTest, EnableWritesAnEntryThatStartsTheProgramAtLoginAndDisableRemovesIt)
{
    TestEnvironment environment;
    XdgAutostartLoginItem item;
    const QString program = QStringLiteral("/opt/my apps/vendral");
    const QString path = XdgAutostartLoginItem::entryFilePath();
    EXPECT_TRUE(path.startsWith(environment.root()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(item.starts(program));

    EXPECT_EQ(item.enable(program), std::nullopt);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(item.starts(program));
    // An entry for another program (an older install's path) is there, but does not start this one.
    EXPECT_FALSE(item.starts(QStringLiteral("/opt/my apps/1.0.0/vendral")));
    QFile entry(path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = entry.readAll().split('\n');
    EXPECT_EQ(lines.first(), QByteArray("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains("Exec=\"/opt/my apps/vendral\" --auto-launch"));

    EXPECT_EQ(item.disable(), std::nullopt);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFile::exists(path));
    // Disabling what is not there is no failure.
    EXPECT_EQ(item.disable(), std::nullopt);
}

TEST(XdgAutostartLoginItemTest, ExecQuotesWhatTheDesktopEntryFormatReserves)
{
    const QByteArray contents = XdgAutostartLoginItem::entryContents(QStringLiteral("/a\"b$c%d\\e"));
    EXPECT_TRUE(contents.contains("\nExec=\"/a\\\"b\\$c%%d\\\\e\" --auto-launch\n")) << contents.constData();
}

TEST(XdgAutostartLoginItemTest, EnableReportsAFolderItCannotWrite)
{
    TestEnvironment environment;
    const QString blocker = environment.root() + QStringLiteral("/blocked");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The configuration home is a plain file, so no autostart folder can be made inside it.
    environment.setVariable("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    XdgAutostartLoginItem item;
    EXPECT_NE(item.enable(QStringLiteral("/usr/bin/vendral")), std::nullopt);
    EXPECT_FALSE(item.isEnabled());
}

} // namespace
