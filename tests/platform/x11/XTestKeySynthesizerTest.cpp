#include "platform/linux/XTestKeySynthesizer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit)) << "the line edit never got the focus";
        ASSERT_TRUE(keys.isAvailable()) << "the X server offers no XTEST";
    }

    // Waits until the line edit shows the text; its last content on failure.
    ::testing::AssertionResult shows(const QString &expected)
    {
        if (QTest::qWaitFor([&] { return edit.text() == expected; }))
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

TEST_F(FocusedLineEdit, ControlVPastesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴 paste"));
    for (const auto &[key, down] : {std::pair{Key::Control, true}, {Key::V, true}, {Key::V, false}, {Key::Control, false}})
        ASSERT_TRUE(keys.postKey(key, down));
    EXPECT_TRUE(shows(QStringLiteral("粘贴 paste")));
}

} // namespace
