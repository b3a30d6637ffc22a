#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/X11PrimarySelection.h"
#include "tests/support/RunTask.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using Attribute = Accessibility::Attribute;

// The target application of another process, running until the test ends.
class TextTarget
{
public:
    explicit TextTarget(QStringList arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VENDRAL_TEXT_TARGET), arguments);
    }
    ~TextTarget()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    // Whether the line edit has the focus and the selection is set.
    bool waitUntilReady()
    {
        return testsupport::waitFor([this] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains("ready");
        });
    }
    qint32 processIdentifier() const { return qint32(m_process.processId()); }

private:
    QProcess m_process;
    QByteArray m_output;
};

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

TEST(X11PrimarySelectionTest, ReadsAnotherApplicationsSelectionWithItsOwnerAndConcealment)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    for (const bool concealed : {false, true}) {
        SCOPED_TRACE(concealed ? "concealed" : "plain");
        QStringList arguments{QStringLiteral("--text"), QStringLiteral("héllo wörld 你好"), QStringLiteral("--select"),
                              QStringLiteral("6,14"), QStringLiteral("--primary")};
        if (concealed)
            arguments.append(QStringLiteral("--concealed"));
        TextTarget target(arguments);
        ASSERT_TRUE(target.waitUntilReady());
        X11PrimarySelection selection;
        const PrimarySelection::Content expected{QStringLiteral("wörld 你好"), target.processIdentifier(), concealed};
        EXPECT_EQ(selection.read(), expected);
    }
}

TEST(AtSpiAccessibilityTest, ReadsTheFocusedLineEditOfAnotherApplication)
{
    if (!haveDisplay() || !haveAccessibilityBus())
        GTEST_SKIP() << "needs an X server and an accessibility bus (run under with-accessibility-bus.sh)";
    // "héllo 😀 wörld" with "😀 w" selected: characters 6 to 9, UTF-16 units 6 to 10.
    TextTarget target(
        {QStringLiteral("--text"), QStringLiteral("héllo 😀 wörld"), QStringLiteral("--select"), QStringLiteral("6,9")});
    ASSERT_TRUE(target.waitUntilReady());
    const qint32 pid = target.processIdentifier();
    AtSpiAccessibility accessibility;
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

    // An application that stops answering reads as having nothing.
    ::kill(pid, SIGSTOP);
    EXPECT_EQ(accessibility.attribute(*focused, Attribute::Role), std::nullopt);
    EXPECT_EQ(accessibility.focusedElement(pid), std::nullopt);
    EXPECT_EQ(accessibility.selectedRange(*focused), std::nullopt);
    ::kill(pid, SIGCONT);
}
