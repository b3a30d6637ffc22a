#include "platform/linux/X11WorkspaceWindows.h"
#include "platform/linux/LinuxSystemFacts.h"
#include "platform/testing/X11TestWindow.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

TEST(X11WorkspaceWindowsTest, ReadsTheActiveWindowsApplicationAndTitle)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const qint32 pid = qint32(getpid());
    X11TestWindow window({QStringLiteral("  Entwurf — 文档 📝 "), QStringLiteral("legacy"), QStringLiteral("vendral-test"),
                          QStringLiteral("VendralTest"), pid});
    ASSERT_TRUE(window.isValid());
    window.activate();

    X11WorkspaceWindows windows;
    const std::optional<RunningApplication> front = windows.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, pid);
    EXPECT_EQ(front->bundleIdentifier, QStringLiteral("VendralTest"));
    EXPECT_EQ(front->executablePath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(front->localizedName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The UTF-8 EWMH title wins over WM_NAME and arrives unchanged; trimming is the reader's job.
    EXPECT_EQ(windows.focusedWindowTitle(pid), QStringLiteral("  Entwurf — 文档 📝 "));
    EXPECT_EQ(windows.focusedWindowTitle(pid + 1), std::nullopt);
}

TEST(X11WorkspaceWindowsTest, FallsBackToTheLegacyTitleAndTheProcesssTopWindow)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const qint32 pid = qint32(getpid());
    X11TestWindow lower({std::nullopt, QStringLiteral("Lower window"), QStringLiteral("a"), QStringLiteral("A"), pid});
    X11TestWindow upper({std::nullopt, QStringLiteral("Caf\u00e9 window"), QStringLiteral("a"), QStringLiteral("A"), pid});
    X11TestWindow foreign({QStringLiteral("Someone else"), std::nullopt, QStringLiteral("b"), QStringLiteral("B"), pid + 7});
    ASSERT_TRUE(lower.isValid() && upper.isValid() && foreign.isValid());
    lower.stack();
    upper.stack();
    foreign.activate();

    X11WorkspaceWindows windows;
    EXPECT_EQ(windows.frontmostApplication()->processIdentifier, pid + 7);
    EXPECT_EQ(windows.focusedWindowTitle(pid), QStringLiteral("Caf\u00e9 window"));
    EXPECT_EQ(windows.focusedWindowTitle(pid + 7), QStringLiteral("Someone else"));
}

TEST(X11WorkspaceWindowsTest, AWindowWithoutProcessStillNamesItsClass)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestWindow window({QStringLiteral("x"), std::nullopt, QStringLiteral("xterm"), QStringLiteral("XTerm"), std::nullopt});
    ASSERT_TRUE(window.isValid());
    window.activate();
    const std::optional<RunningApplication> front = X11WorkspaceWindows().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, QStringLiteral("XTerm"));
    EXPECT_EQ(front->localizedName, QStringLiteral("XTerm"));
    EXPECT_EQ(front->executablePath, std::nullopt);
}

TEST(X11WorkspaceWindowsTest, ActivatingGivesTheProcesssWindowTheFocus)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const qint32 pid = qint32(getpid());
    X11TestWindow window({QStringLiteral("Target"), std::nullopt, QStringLiteral("t"), QStringLiteral("T"), pid});
    ASSERT_TRUE(window.isValid());
    window.stack();
    RunningApplication application;
    application.processIdentifier = pid;

    X11WorkspaceWindows windows;
    ASSERT_TRUE(windows.activate(application));
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window focus = None;
    int revert = 0;
    // Without a window manager (Xvfb) the window takes the input focus directly.
    EXPECT_TRUE(testsupport::waitFor([&] {
        XGetInputFocus(display, &focus, &revert);
        return focus == window.windowId();
    }));
    XCloseDisplay(display);

    application.processIdentifier = pid + 9;
    EXPECT_FALSE(windows.activate(application));
}

TEST(X11WorkspaceWindowsTest, NoDisplayGivesNoApplicationAndNoTitle)
{
    X11WorkspaceWindows windows;
    TestEnvironment environment;
    environment.setVariable("DISPLAY", ":9999");
    EXPECT_EQ(windows.frontmostApplication(), std::nullopt);
    EXPECT_EQ(windows.focusedWindowTitle(1), std::nullopt);
}

TEST(X11WorkspaceWindowsTest, NamesAProcessByItsExecutableOrItsCommand)
{
    QTemporaryDir proc;
    ASSERT_TRUE(QDir(proc.path()).mkpath(QStringLiteral("10/")));
    ASSERT_TRUE(QDir(proc.path()).mkpath(QStringLiteral("11/")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/env"), proc.filePath(QStringLiteral("10/exe"))));
    QFile comm(proc.filePath(QStringLiteral("11/comm")));
    ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
    comm.write("kworker\n");
    comm.close();

    const RunningApplication linked = X11WorkspaceWindows::applicationOfProcess(10, QStringLiteral("Env"), proc.path());
    EXPECT_EQ(linked, (RunningApplication{10, QStringLiteral("env"), QStringLiteral("Env"), QStringLiteral("/usr/bin/env")}));
    const RunningApplication commandOnly = X11WorkspaceWindows::applicationOfProcess(11, std::nullopt, proc.path());
    EXPECT_EQ(commandOnly, (RunningApplication{11, QStringLiteral("kworker"), std::nullopt, std::nullopt}));
    EXPECT_EQ(X11WorkspaceWindows::applicationOfProcess(12, std::nullopt, proc.path()).localizedName, std::nullopt);
}

TEST(LinuxSystemFactsTest, ReadsTheDistributionFromOsRelease)
{
    QTemporaryDir folder;
    const QString release = folder.filePath(QStringLiteral("os-release"));
    const QString model = folder.filePath(QStringLiteral("product_name"));
    QFile file(release);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# comment\nNAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\nPRETTY_NAME=\"Ubuntu 24.04.1 LTS \\\"Noble\\\"\"\nID=ubuntu\n");
    file.close();
    QFile modelFile(model);
    ASSERT_TRUE(modelFile.open(QIODevice::WriteOnly));
    modelFile.write("20XW0055GE\n");
    modelFile.close();

    LinuxSystemFacts facts({folder.filePath(QStringLiteral("missing")), release}, model);
    EXPECT_EQ(facts.operatingSystemName(), QStringLiteral("Ubuntu"));
    EXPECT_EQ(facts.operatingSystemVersion(), (SystemFacts::OperatingSystemVersion{24, 4, 0}));
    EXPECT_EQ(facts.operatingSystemVersionString(), QStringLiteral("Ubuntu 24.04.1 LTS \"Noble\""));
    EXPECT_EQ(facts.hardwareModel(), QStringLiteral("20XW0055GE"));
    EXPECT_TRUE(facts.machineArchitecture().has_value());
    EXPECT_FALSE(facts.localeIdentifier().isEmpty());

    LinuxSystemFacts bare({folder.filePath(QStringLiteral("missing"))}, folder.filePath(QStringLiteral("missing")));
    EXPECT_EQ(bare.operatingSystemName(), QStringLiteral("Linux"));
    EXPECT_EQ(bare.operatingSystemVersion(), (SystemFacts::OperatingSystemVersion{0, 0, 0}));
    EXPECT_TRUE(bare.operatingSystemVersionString().startsWith(QStringLiteral("Linux ")));
    EXPECT_EQ(bare.hardwareModel(), std::nullopt);
}

TEST(LinuxSystemFactsTest, ParsesVersionNumbers)
{
    const struct
    {
        const char *versionId;
        SystemFacts::OperatingSystemVersion expected;
    } cases[] = {
        {"12", {12, 0, 0}},         {"24.04", {24, 4, 0}},  {"15.6.1", {15, 6, 1}},
        {"3.20.3_rc1", {3, 20, 3}}, {"rolling", {0, 0, 0}}, {"", {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.versionId);
        EXPECT_EQ(LinuxSystemFacts::parseVersion(QString::fromLatin1(c.versionId)), c.expected);
    }
}
