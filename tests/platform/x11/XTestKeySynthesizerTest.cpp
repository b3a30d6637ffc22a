#include "platform/linux/XTestKeySynthesizer.h"

#include "tests/support/RunTask.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Key = KeySynthesizer::Key;

// A line edit of this program with the keyboard focus of the X server.
class FocusedLineEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit.resize(400, 40);
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit, testsupport::waitLimitMs)) << "the line edit never got the focus";
        ASSERT_TRUE(keys.isAvailable()) << "the X server offers no XTEST";
    }

    // Waits until the line edit shows the text; its last content on failure.
    ::testing::AssertionResult shows(const QString &expected)
    {
        if (testsupport::waitFor([&] { return edit.text() == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the line edit holds \"" << edit.text().toStdString() << "\"";
    }

    QLineEdit edit;
    XTestKeySynthesizer keys;
};

TEST_F(FocusedLineEdit, TypesUnicodeTextCharacterByCharacter)
{
    // ASCII, Latin-1, CJK, an emoji with a skin tone (two code points beyond the BMP) and a
    // letter with two combining marks.
    const QString text = QStringLiteral("Hi, Zoë! 你好 👋🏽 e\u0301\u0323.");
    ASSERT_TRUE(keys.typeText(text));
    EXPECT_TRUE(shows(text));

    // A second call reuses the characters it typed before and maps the new ones.
    ASSERT_TRUE(keys.typeText(QStringLiteral(" 你再好 Zoë")));
    EXPECT_TRUE(shows(text + QStringLiteral(" 你再好 Zoë")));
}

TEST_F(FocusedLineEdit, AHeldModifierDoesNotChangeWhatIsTyped)
{
    // Letters and digits the layout types on its own keys go on spare keycodes while Shift is
    // held, so that they still arrive unshifted.
    ASSERT_TRUE(keys.typeText(QStringLiteral("ab")));
    ASSERT_TRUE(shows(QStringLiteral("ab")));
    ASSERT_TRUE(keys.postKey(KeySynthesizer::Key::Shift, true));
    ASSERT_TRUE(testsupport::waitFor([&] { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }));
    const bool typed = keys.typeText(QStringLiteral("ab1"));
    const bool shown = shows(QStringLiteral("abab1"));
    ASSERT_TRUE(keys.postKey(KeySynthesizer::Key::Shift, false));
    EXPECT_TRUE(typed);
    EXPECT_TRUE(shown) << "the line edit holds \"" << edit.text().toStdString() << "\"";
}

TEST_F(FocusedLineEdit, ControlVPastesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴 paste"));
    for (const auto &[key, down] : {std::pair{Key::Control, true}, {Key::V, true}, {Key::V, false}, {Key::Control, false}})
        ASSERT_TRUE(keys.postKey(key, down));
    EXPECT_TRUE(shows(QStringLiteral("粘贴 paste")));
}

// A busy client reads the keymap late; with more distinct characters than spare keycodes, a
// keycode must not get its next character before the client has taken the last one in.
TEST(XTestKeySynthesizerAcrossProcesses, TypesMoreDistinctCharactersThanThereAreSpareKeycodes)
{
    // A line edit of another program, which reports "ready <pid>" once it has the focus, then a
    // line at every change; after each change it is asked for its whole text.
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QStringLiteral(VENDRAL_TEXT_TARGET), QStringList());
    QString shown;
    bool ready = false;
    QObject::connect(&other, &QProcess::readyReadStandardOutput, [&] {
        while (other.canReadLine()) {
            const QByteArray line = other.readLine().trimmed();
            if (line.startsWith("ready "))
                ready = true;
            else if (line.startsWith("length "))
                other.write("show\n");
            else if (line.startsWith("text "))
                shown = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 20000)) << "the other application never got the focus";

    QString text;
    for (char32_t codePoint = 0x4e00; codePoint < 0x4e00 + 48; ++codePoint)
        text += QString::fromUcs4(&codePoint, 1);
    text += QStringLiteral("Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich. 你好");
    XTestKeySynthesizer keys;
    ASSERT_TRUE(keys.isAvailable());
    for (qsizetype start = 0; start < text.size(); start += 32)
        ASSERT_TRUE(keys.typeText(QStringView(text).mid(start, 32)));

    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == text; }, 20000)) << "shown: " << shown.toStdString();
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(20000));
}

} // namespace
