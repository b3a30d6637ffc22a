#include "input/context/DictationContextCollector.h"
#include "input/output/TextInjector.h"
#include "platform/PasteboardText.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/ProcMapsProcessLibraries.h"
#include "platform/linux/X11SelectionHolders.h"
#include "platform/linux/X11WorkspaceWindows.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "platform/testing/FakeAccessibility.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeSystemFacts.h"
#include "tests/input/PolishingFixture.h"
#include "tests/platform/X11TestKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Whether the X server repeats a held V, and starts to sooner than `within`.
bool serverRepeatsAHeldV(milliseconds within)
{
    const X11TestKeys server;
    if (!server.isValid())
        return false;
    XKeyboardState keyboard{};
    XGetKeyboardControl(server.display(), &keyboard);
    const quint8 v = server.xKeyCodeOf(XK_v);
    unsigned int delay = 0;
    unsigned int interval = 0;
    return keyboard.global_auto_repeat == AutoRepeatModeOn && (keyboard.auto_repeats[v / 8] & (1 << (v % 8))) != 0
        && XkbGetAutoRepeatRate(server.display(), XkbUseCoreKbd, &delay, &interval) && milliseconds(delay) < within;
}

// An xterm whose shell writes each line it reads to a file, so that the test sees the command
// lines exactly as the user would have sent them. Ctrl+C there ends the shell, and the line with it.
class XTerm
{
public:
    explicit XTerm(const QString &linesFile)
        : m_linesFile(linesFile)
    {
        m_process.start(QStringLiteral("xterm"),
                        {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("while IFS= read -r line; do printf '%s\\n' \"$line\" >> \"$0\"; done"), linesFile});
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

    // Types "ready" lines until one reaches the shell whole. Keys typed while the terminal is
    // still starting are lost: xterm sets the terminal up for the shell after its window has the
    // focus, and that throws away what was typed.
    [[nodiscard]] bool waitUntilKeysReachTheShell(KeySynthesizer &keys) const
    {
        const QDeadlineTimer deadline(testsupport::waitLimit);
        while (!deadline.hasExpired()) {
            if (!keys.typeText(QStringLiteral("ready\n")))
                return false;
            if (testsupport::waitFor([this] { return lines().contains(QStringLiteral("ready")); }, retypeAfter))
                return true;
        }
        return false;
    }
    // The first line the shell read after the last "ready" line.
    std::optional<QString> lineAfterReady() const
    {
        QString found;
        const bool read = testsupport::waitFor([&] {
            const QStringList all = lines();
            const qsizetype ready = all.lastIndexOf(QStringLiteral("ready"));
            found = all.value(ready + 1);
            return ready >= 0 && ready + 1 < all.size();
        });
        return read ? std::optional(found) : std::nullopt;
    }

private:
    static constexpr std::chrono::milliseconds retypeAfter{2000};

    QStringList lines() const
    {
        QFile file(m_linesFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString m_linesFile;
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

    // The application of the process once it has the focus, as the program sees it.
    std::optional<RunningApplication> frontApplication(qint32 processIdentifier)
    {
        std::optional<RunningApplication> front;
        const bool focused = testsupport::waitFor([&] {
            front = windows.frontmostApplication();
            return front && front->processIdentifier == processIdentifier;
        });
        return focused ? front : std::nullopt;
    }

    QString lineFile() const { return directory.filePath(QStringLiteral("line")); }

    WindowManager windowManager;
    QTemporaryDir directory;
    X11WorkspaceWindows windows;
    XTestKeySynthesizer keys;
    ClipboardPasteboard pasteboard;
    X11SelectionHolders holders;
    FakeAccessibility accessibility;
    FakePermissionProbe permissions;
    FakeSystemFacts facts;
    ProcMapsProcessLibraries libraries;
    DictationContextCollector collector{{accessibility, pasteboard, holders, keys, windows, permissions, facts, libraries},
                                        settingsStore};
    TextInjector injector{pasteboard, windows, keys, TextInjector::realPauses(), &collector};

    // What an application pasting now would get.
    std::optional<QString> clipboardText()
    {
        const std::optional<Pasteboard::Content> content = testsupport::runTask(
            pasteboard.read(Pasteboard::ReadScope::Text, std::chrono::seconds(1)));
        return content ? PasteboardText::read(*content) : std::nullopt;
    }
};

TEST_F(TerminalDeliveryTest, DictationIntoXtermKeepsTheHalfTypedCommandAndAddsTheText)
{
    const XTerm terminal(lineFile());
    const std::optional<RunningApplication> xterm = frontApplication(terminal.processIdentifier());
    ASSERT_TRUE(xterm) << "the xterm never came to the front";
    ASSERT_TRUE(terminal.waitUntilKeysReachTheShell(keys));
    EXPECT_EQ(xterm->bundleIdentifier, QStringLiteral("XTerm"));
    pasteboard.writeText(QStringLiteral("the user's clipboard"));
    const int changes = pasteboard.changeCount();

    ASSERT_TRUE(keys.typeText(QStringLiteral("echo hello")));
    // What a dictation does with the terminal: its selection is peeked at, and the result is
    // delivered. Neither may send Ctrl+C, which would throw the half-typed line away.
    EXPECT_EQ(testsupport::runTask(collector.selectedText(xterm, true)), std::nullopt);
    EXPECT_TRUE(testsupport::runTask(injector.inject(QStringLiteral(" world"), xterm)));
    ASSERT_TRUE(keys.typeText(QStringLiteral("\n")));

    EXPECT_EQ(terminal.lineAfterReady(), QStringLiteral("echo hello world"));
    EXPECT_EQ(pasteboard.changeCount(), changes) << "the clipboard was left alone";
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's clipboard"));
}

// Right Ctrl+Space ends hands-free, and the user may still hold Right Ctrl when the text is ready:
// typed then, "t" and "c" would reach the terminal as Ctrl+T (two letters swapped) and Ctrl+C (the
// line thrown away). The text goes out without the modifier, here held on past the wait.
TEST_F(TerminalDeliveryTest, TextTypedWhileRightCtrlIsHeldArrivesWithoutTheModifier)
{
    const XTerm terminal(lineFile());
    const std::optional<RunningApplication> xterm = frontApplication(terminal.processIdentifier());
    ASSERT_TRUE(xterm) << "the xterm never came to the front";
    ASSERT_TRUE(terminal.waitUntilKeysReachTheShell(keys));
    X11TestKeys user;
    ASSERT_TRUE(user.isValid());
    ASSERT_TRUE(keys.typeText(QStringLiteral("echo tac")));

    user.press(XK_Control_R);
    ASSERT_TRUE(testsupport::waitFor([&] { return keys.isModifierHeld(); }));
    EXPECT_TRUE(testsupport::runTask(injector.inject(QStringLiteral(" cat"), xterm)));
    ASSERT_TRUE(keys.typeText(QStringLiteral("\n")));

    EXPECT_EQ(terminal.lineAfterReady(), QStringLiteral("echo tac cat"));
}

TEST_F(TerminalDeliveryTest, APasteIntoAnotherApplicationIsSeenToArriveOnce)
{
    TextTarget target({QStringLiteral("--text"), QStringLiteral("draft ")});
    ASSERT_TRUE(target.waitUntilFocused());
    const std::optional<RunningApplication> application = frontApplication(target.processIdentifier());
    ASSERT_TRUE(application);
    pasteboard.writeText(QStringLiteral("the user's clipboard"));
    const LogCapture capture;

    EXPECT_TRUE(testsupport::runTask(injector.inject(QStringLiteral("粘贴 pasted"), application)));

    EXPECT_TRUE(target.waitForText(QStringLiteral("draft 粘贴 pasted")));
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Injected text via keyboard paste")))
        << capture.allText().toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return clipboardText() == QStringLiteral("the user's clipboard"); }))
        << "the clipboard is restored a second later";
}

// On a busy machine the program comes back from a pause long after it was due: no key of the
// paste chord may stay down meanwhile, or the X server's key repeat turns one V into paste after
// paste. Here every pause of the injection lasts 1.5 s, past the server's repeat delay.
TEST_F(TerminalDeliveryTest, APasteArrivesOnceHoweverLateTheProgramComesBackFromAPause)
{
    constexpr milliseconds lateReturn{1500};
    ASSERT_TRUE(serverRepeatsAHeldV(lateReturn)) << "the X server must repeat held keys, as it does by default";
    const TextInjector::Pauses real = TextInjector::realPauses();
    const TextInjector::Pauses late{
        [real](milliseconds, async::CancellationToken token) { return real.wait(lateReturn, std::move(token)); }, real.block};
    TextInjector lateInjector(pasteboard, windows, keys, late, &collector);
    TextTarget target({QStringLiteral("--text"), QStringLiteral("draft ")});
    ASSERT_TRUE(target.waitUntilFocused());
    const std::optional<RunningApplication> application = frontApplication(target.processIdentifier());
    ASSERT_TRUE(application);

    EXPECT_TRUE(testsupport::runTask(lateInjector.inject(QStringLiteral("粘贴 pasted"), application)));
    // Typed after the paste, so that the field shows what the paste left once it has taken it all in.
    ASSERT_TRUE(keys.typeText(QStringLiteral(".")));

    EXPECT_TRUE(target.waitForText(QStringLiteral("draft 粘贴 pasted."))) << "shown: " << target.shown().toStdString();
}

} // namespace
