#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/X11SelectionHolders.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "tests/support/RunTask.h"
#include "tests/support/desktop/TextTarget.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

using Attribute = Accessibility::Attribute;

// The other application, publishing its accessibility tree.
QProcessEnvironment accessibleEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

// Whether every thread of the process has stopped: until then it may still answer.
bool isStopped(qint32 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return !threads.isEmpty() && std::all_of(threads.cbegin(), threads.cend(), [&](const QString &thread) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "<tid> (<name>) <state> ...": the name may hold anything, the state follows its end.
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
    });
}

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

bool haveAccessibilityBus()
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
}

QString text(const std::optional<Accessibility::Value> &value)
{
    return value && std::holds_alternative<QString>(*value) ? std::get<QString>(*value) : QStringLiteral("<none>");
}

} // namespace

TEST(X11SelectionHoldersTest, ThePrimarySelectionIsHeldByTheApplicationWithItsTextUntilItHasGone)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11SelectionHolders holders;
    {
        TextTarget target({QStringLiteral("--text"), QStringLiteral("héllo wörld"), QStringLiteral("--select"),
                           QStringLiteral("6,11"), QStringLiteral("--primary")});
        ASSERT_TRUE(target.waitUntilFocused());
        EXPECT_TRUE(testsupport::waitFor([&] { return holders.primaryHolder() == target.processIdentifier(); }));
        EXPECT_EQ(testsupport::runTask(holders.primaryText(std::chrono::seconds(1))), QStringLiteral("wörld"));
    }
    // The selection goes with the application that held it.
    EXPECT_TRUE(testsupport::waitFor([&] { return !holders.primaryHolder(); }));
    EXPECT_EQ(testsupport::runTask(holders.primaryText(std::chrono::seconds(1))), std::nullopt);
}

// Ctrl+Insert copies in a Qt field; the watch names the field's process as the clipboard's taker,
// and names nobody while nothing is copied.
TEST(X11SelectionHoldersTest, AClipboardWatchNamesTheProcessThatCopied)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    using Key = KeySynthesizer::Key;
    const QList<KeySynthesizer::Event> copyKeys{
        {Key::Control, true}, {Key::Insert, true}, {Key::Insert, false}, {Key::Control, false}};
    X11SelectionHolders holders;
    XTestKeySynthesizer keys;
    TextTarget target(
        {QStringLiteral("--text"), QStringLiteral("hello world"), QStringLiteral("--select"), QStringLiteral("0,5")});
    ASSERT_TRUE(target.waitUntilFocused());
    const std::unique_ptr<SelectionHolders::ClipboardWatch> idle = holders.watchClipboard();
    const std::unique_ptr<SelectionHolders::ClipboardWatch> watch = holders.watchClipboard();
    ASSERT_TRUE(keys.postKeys(copyKeys));
    ASSERT_TRUE(testsupport::waitFor([&] { return !watch->takers().isEmpty(); }));
    EXPECT_EQ(watch->takers(), QList<qint32>{target.processIdentifier()});
    EXPECT_EQ(idle->takers(), QList<qint32>{target.processIdentifier()}) << "each watch sees every change";
    const std::unique_ptr<SelectionHolders::ClipboardWatch> later = holders.watchClipboard();
    EXPECT_TRUE(later->takers().isEmpty());
}

TEST(LinuxPermissionProbeTest, GrantsAccessibilityOnAnXServerWithAnAccessibilityBus)
{
    if (!haveDisplay() || !haveAccessibilityBus())
        GTEST_SKIP() << "needs an X server and an accessibility bus (run under with-accessibility-bus.sh)";
    EXPECT_TRUE(LinuxPermissionProbe().accessibilityTrusted());
}

TEST(AtSpiAccessibilityTest, ReadsTheFocusedLineEditOfAnotherApplication)
{
    if (!haveDisplay() || !haveAccessibilityBus())
        GTEST_SKIP() << "needs an X server and an accessibility bus (run under with-accessibility-bus.sh)";
    // "héllo 😀 wörld" with "😀 w" selected: characters 6 to 9, UTF-16 units 6 to 10.
    TextTarget target(
        {QStringLiteral("--text"), QStringLiteral("héllo 😀 wörld"), QStringLiteral("--select"), QStringLiteral("6,9")},
        accessibleEnvironment());
    ASSERT_TRUE(target.waitUntilFocused());
    const qint32 pid = target.processIdentifier();
    // The other application answers, however long a loaded machine makes it take.
    AtSpiAccessibility accessibility(testsupport::waitLimit);
    std::optional<Accessibility::Element> focused;
    ASSERT_TRUE(testsupport::waitFor([&] { return (focused = accessibility.focusedElement(pid)).has_value(); }));

    EXPECT_EQ(accessibility.focusedElement(), focused);
    EXPECT_EQ(accessibility.processIdentifier(*focused), pid);
    EXPECT_EQ(text(accessibility.attribute(*focused, Attribute::Role)), QStringLiteral("AXTextField"));
    EXPECT_EQ(accessibility.attribute(*focused, Attribute::Subrole), std::nullopt);
    EXPECT_EQ(text(accessibility.attribute(*focused, Attribute::Value)), QStringLiteral("héllo 😀 wörld"));
    EXPECT_EQ(text(accessibility.attribute(*focused, Attribute::SelectedText)), QStringLiteral("😀 w"));
    EXPECT_EQ(accessibility.selectedRange(*focused), (Accessibility::TextRange{6, 4}));
    EXPECT_EQ(accessibility.isEditable(*focused), true);
    EXPECT_TRUE(accessibility.isSettable(*focused, Accessibility::Settable::Value));
    const std::optional<QRectF> bounds = accessibility.bounds(*focused);
    ASSERT_TRUE(bounds);
    EXPECT_GT(bounds->width(), 0);

    const std::optional<Accessibility::Element> window = accessibility.focusedWindow(pid);
    ASSERT_TRUE(window);
    EXPECT_EQ(text(accessibility.attribute(*window, Attribute::Title)), QStringLiteral("text target"));
    // The password field beside it never shows its text.
    const QList<Accessibility::Element> fields = accessibility.children(*window, Accessibility::Children::All);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.front(), focused);
    EXPECT_EQ(text(accessibility.attribute(fields.back(), Attribute::Value)), QString());

    // An application that stops answering reads as having nothing once the usual time-out has
    // passed.
    ::kill(pid, SIGSTOP);
    ASSERT_TRUE(testsupport::waitFor([&] { return isStopped(pid); }));
    AtSpiAccessibility impatient;
    EXPECT_EQ(impatient.attribute(*focused, Attribute::Role), std::nullopt);
    EXPECT_EQ(impatient.focusedElement(pid), std::nullopt);
    EXPECT_EQ(impatient.selectedRange(*focused), std::nullopt);
    ::kill(pid, SIGCONT);
}

// The focused element found is remembered, and asked only whether it still has the focus: once it
// has lost it, the application is searched again.
TEST(AtSpiAccessibilityTest, TheFocusIsFollowedWhenItMovesToAnotherField)
{
    if (!haveDisplay() || !haveAccessibilityBus())
        GTEST_SKIP() << "needs an X server and an accessibility bus (run under with-accessibility-bus.sh)";
    TextTarget target({}, accessibleEnvironment());
    ASSERT_TRUE(target.waitUntilFocused());
    const qint32 pid = target.processIdentifier();
    AtSpiAccessibility accessibility(testsupport::waitLimit);
    std::optional<Accessibility::Element> lineEdit;
    ASSERT_TRUE(testsupport::waitFor([&] { return (lineEdit = accessibility.focusedElement(pid)).has_value(); }));
    EXPECT_EQ(text(accessibility.attribute(*lineEdit, Attribute::Role)), QStringLiteral("AXTextField"));
    const std::optional<Accessibility::Element> window = accessibility.focusedWindow(pid);
    ASSERT_TRUE(window);
    const QList<Accessibility::Element> fields = accessibility.children(*window, Accessibility::Children::All);
    ASSERT_EQ(fields.size(), 2);

    target.focusPasswordField();
    EXPECT_TRUE(testsupport::waitFor([&] { return accessibility.focusedElement(pid) == fields.back(); }));
    EXPECT_EQ(accessibility.focusedElement(), fields.back());
}

TEST(AtSpiAccessibilityTest, ACaretWithoutASelectionIsAnAnswerAndNoTextIsNone)
{
    if (!haveDisplay() || !haveAccessibilityBus())
        GTEST_SKIP() << "needs an X server and an accessibility bus (run under with-accessibility-bus.sh)";
    TextTarget target({QStringLiteral("--text"), QStringLiteral("hello"), QStringLiteral("--select"), QStringLiteral("3,3")},
                      accessibleEnvironment());
    ASSERT_TRUE(target.waitUntilFocused());
    const qint32 pid = target.processIdentifier();
    AtSpiAccessibility accessibility(testsupport::waitLimit);
    std::optional<Accessibility::Element> focused;
    ASSERT_TRUE(testsupport::waitFor([&] { return (focused = accessibility.focusedElement(pid)).has_value(); }));

    EXPECT_EQ(accessibility.selectedRange(*focused), (Accessibility::TextRange{3, 0}));
    // Nothing selected is an answer: an empty text, not an absent one.
    EXPECT_EQ(accessibility.attribute(*focused, Attribute::SelectedText), std::optional<Accessibility::Value>(QString()));
    // The window has no text at all: it cannot say.
    const std::optional<Accessibility::Element> window = accessibility.focusedWindow(pid);
    ASSERT_TRUE(window);
    EXPECT_EQ(accessibility.attribute(*window, Attribute::SelectedText), std::nullopt);
}
