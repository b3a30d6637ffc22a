#include "input/context/DictationContextCollector.h"
#include "input/output/TextInjector.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/X11PrimarySelection.h"
#include "platform/linux/X11WorkspaceWindows.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "platform/testing/FakeAccessibility.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeSystemFacts.h"
#include "tests/input/PolishingFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An xterm whose shell reads one line and writes it to a file, so that the test sees the command
// line exactly as the user would have sent it. Ctrl+C there ends the shell, and the line with it.
class XTerm
{
public:
    explicit XTerm(const QString &lineFile)
        : m_startedFile(lineFile + QStringLiteral(".started"))
    {
        m_process.start(QStringLiteral("xterm"),
                        {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral(": > \"$0.started\"; IFS= read -r line; printf %s \"$line\" > \"$0\""), lineFile});
    }
    ~XTerm()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(testsupport::waitLimitMs))
            m_process.kill();
    }
    XTerm(const XTerm &) = delete;
    XTerm &operator=(const XTerm &) = delete;

    qint32 processIdentifier() const { return qint32(m_process.processId()); }
    // Waits until the shell runs. Keys typed before would be lost: xterm sets the terminal up for
    // the shell after its window has the focus, and that throws away what was typed.
    [[nodiscard]] bool waitUntilTheShellReads() const
    {
        return testsupport::waitFor([this] { return QFile::exists(m_startedFile); });
    }

private:
    QString m_startedFile;
    QProcess m_process;
};

class TerminalDeliveryTest : public PolishingFixture
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
            GTEST_SKIP() << "xterm is not installed (scripts/setup installs it)";
        ASSERT_TRUE(windowManager.waitUntilRunning());
        ASSERT_TRUE(keys.isAvailable()) << "the X server offers no XTEST";
        ASSERT_TRUE(directory.isValid());
    }

    // The xterm once it has the focus, as the program sees it.
    std::optional<RunningApplication> frontTerminal(const XTerm &terminal)
    {
        std::optional<RunningApplication> front;
        const bool focused = testsupport::waitFor([&] {
            front = windows.frontmostApplication();
            return front && front->processIdentifier == terminal.processIdentifier();
        });
        return focused ? front : std::nullopt;
    }

    std::optional<QString> sentLine() const
    {
        QFile file(lineFile());
        if (!testsupport::waitFor([&] { return file.exists(); }) || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(file.readAll());
    }

    QString lineFile() const { return directory.filePath(QStringLiteral("line")); }

    WindowManager windowManager;
    QTemporaryDir directory;
    X11WorkspaceWindows windows;
    XTestKeySynthesizer keys;
    ClipboardPasteboard pasteboard;
    X11PrimarySelection primary;
    FakeAccessibility accessibility;
    FakePermissionProbe permissions;
    FakeSystemFacts facts;
    DictationContextCollector collector{{accessibility, pasteboard, primary, keys, windows, permissions, facts}, settingsStore};
    TextInjector injector{pasteboard, windows, keys, TextInjector::realPauses(), &collector};
};

TEST_F(TerminalDeliveryTest, DictationIntoXtermKeepsTheHalfTypedCommandAndAddsTheText)
{
    const XTerm terminal(lineFile());
    const std::optional<RunningApplication> xterm = frontTerminal(terminal);
    ASSERT_TRUE(xterm) << "the xterm never came to the front";
    ASSERT_TRUE(terminal.waitUntilTheShellReads());
    EXPECT_EQ(xterm->bundleIdentifier, QStringLiteral("XTerm"));
    pasteboard.writeText(QStringLiteral("the user's clipboard"));
    const int changes = pasteboard.changeCount();

    ASSERT_TRUE(keys.typeText(QStringLiteral("echo hello")));
    // What a dictation does with the terminal: its selection is peeked at, and the result is
    // delivered. Neither may send Ctrl+C, which would throw the half-typed line away.
    EXPECT_EQ(testsupport::runTask(collector.selectedText(xterm, true)), std::nullopt);
    EXPECT_TRUE(testsupport::runTask(injector.inject(QStringLiteral(" world"), xterm)));
    ASSERT_TRUE(keys.typeText(QStringLiteral("\n")));

    EXPECT_EQ(sentLine(), QStringLiteral("echo hello world"));
    EXPECT_EQ(pasteboard.changeCount(), changes) << "the clipboard was left alone";
    EXPECT_EQ(pasteboard.text(), QStringLiteral("the user's clipboard"));
}

TEST_F(TerminalDeliveryTest, APasteIntoAnotherApplicationIsSeenToArriveOnce)
{
    TextTarget target({QStringLiteral("--text"), QStringLiteral("draft ")});
    ASSERT_TRUE(target.waitUntilFocused());
    std::optional<RunningApplication> application;
    ASSERT_TRUE(testsupport::waitFor([&] {
        application = windows.frontmostApplication();
        return application && application->processIdentifier == target.processIdentifier();
    }));
    pasteboard.writeText(QStringLiteral("the user's clipboard"));
    const LogCapture capture;

    EXPECT_TRUE(testsupport::runTask(injector.inject(QStringLiteral("粘贴 pasted"), application)));

    EXPECT_TRUE(target.waitForText(QStringLiteral("draft 粘贴 pasted")));
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Injected text via keyboard paste")))
        << capture.allText().toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return pasteboard.text() == QStringLiteral("the user's clipboard"); }))
        << "the clipboard is restored a second later";
}

} // namespace
