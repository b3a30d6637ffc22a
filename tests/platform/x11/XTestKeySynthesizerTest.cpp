#include "platform/linux/XTestKeySynthesizer.h"

#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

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
    ASSERT_TRUE(keys.postKeys({{Key::Shift, true}}));
    ASSERT_TRUE(testsupport::waitFor([&] { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }));
    const bool typed = keys.typeText(QStringLiteral("ab1"));
    const bool shown = shows(QStringLiteral("abab1"));
    ASSERT_TRUE(keys.postKeys({{Key::Shift, false}}));
    EXPECT_TRUE(typed);
    EXPECT_TRUE(shown) << "the line edit holds \"" << edit.text().toStdString() << "\"";
}

// The key events a widget receives, with the X server's time stamps.
class ReceivedKeys : public QObject
{
public:
    struct Received
    {
        int key;
        bool down;
        friend bool operator==(const Received &, const Received &) = default;
    };

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            received.append({key->key(), event->type() == QEvent::KeyPress});
            times.append(key->timestamp());
        }
        return false;
    }

    QList<Received> received;
    QList<quint64> times;
};

TEST_F(FocusedLineEdit, ControlVPastesTheClipboardWithTheKeysSpacedByTheServer)
{
    using namespace std::chrono_literals;
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴 paste"));
    ReceivedKeys keyEvents;
    edit.installEventFilter(&keyEvents);

    ASSERT_TRUE(keys.postKeys({{Key::Control, true}, {Key::V, true, 30ms}, {Key::V, false, 15ms}, {Key::Control, false, 30ms}}));

    EXPECT_TRUE(shows(QStringLiteral("粘贴 paste")));
    ASSERT_TRUE(testsupport::waitFor([&] { return keyEvents.received.size() == 4; }));
    using Received = ReceivedKeys::Received;
    EXPECT_EQ(keyEvents.received,
              (QList<Received>{{Qt::Key_Control, true}, {Qt::Key_V, true}, {Qt::Key_V, false}, {Qt::Key_Control, false}}));
    const QList<quint64> &times = keyEvents.times;
    EXPECT_GE(times[1] - times[0], 30u);
    EXPECT_GE(times[2] - times[1], 15u);
    EXPECT_GE(times[3] - times[2], 30u);
}

// A client reads the keymap when it handles a key, possibly long after the key was typed: a
// keycode must not get its next character, nor the map be put back, before the client has taken
// the last one in. Cases with more distinct characters than there are spare keycodes, and cases
// where the other program stalls at its first key, as a busy one would, while keys and remaps
// keep coming; under no window manager (the program focuses its own window) and under one.
struct AcrossProcessesCase
{
    const char *name;
    bool windowManager;
    bool stalls;
    bool manyDistinctCharacters;
};

class XTestKeySynthesizerAcrossProcesses : public ::testing::TestWithParam<AcrossProcessesCase>
{
};

QString textToType(bool manyDistinctCharacters)
{
    if (!manyDistinctCharacters)
        return QStringLiteral("Zoë 你好!");
    QString text;
    for (char32_t codePoint = 0x4e00; codePoint < 0x4e00 + 48; ++codePoint)
        text += QString::fromUcs4(&codePoint, 1);
    return text + QStringLiteral("Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich. 你好");
}

TEST_P(XTestKeySynthesizerAcrossProcesses, TheOtherApplicationShowsEveryCharacterAsTyped)
{
    std::optional<WindowManager> windowManager;
    if (GetParam().windowManager) {
        windowManager.emplace();
        ASSERT_TRUE(windowManager->waitUntilRunning()) << "the window manager did not start";
    }
    // Longer than the keymap is kept for a key that no client confirmed.
    const QStringList stall{QStringLiteral("--stall"), QStringLiteral("2000")};
    TextTarget other(GetParam().stalls ? stall : QStringList());
    ASSERT_TRUE(other.waitUntilFocused()) << "the other application never got the focus";

    const QString text = textToType(GetParam().manyDistinctCharacters);
    // The other program answers however long a loaded machine makes it take: the fallback for a
    // hung client is not what is tested here.
    XTestKeySynthesizer keys(testsupport::waitLimit);
    ASSERT_TRUE(keys.isAvailable());
    for (qsizetype start = 0; start < text.size(); start += 32)
        ASSERT_TRUE(keys.typeText(QStringView(text).mid(start, 32)));

    EXPECT_TRUE(other.waitForText(text)) << "shown: " << other.shown().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XTestKeySynthesizerAcrossProcesses,
    ::testing::Values(AcrossProcessesCase{"ManyDistinctCharacters", false, false, true},
                      AcrossProcessesCase{"ManyDistinctCharactersWhileItStalls", false, true, true},
                      AcrossProcessesCase{"FewCharactersWhileItStallsPastTheMapRestore", false, true, false},
                      AcrossProcessesCase{"ManyDistinctCharactersWhileItStallsUnderAWindowManager", true, true, true},
                      AcrossProcessesCase{"FewCharactersWhileItStallsUnderAWindowManager", true, true, false}),
    [](const ::testing::TestParamInfo<AcrossProcessesCase> &info) { return std::string(info.param.name); });

} // namespace
