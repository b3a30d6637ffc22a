#include "input/hotkeys/HotkeyCaptureField.h"

#include "platform/testing/FakeGlobalKeyboard.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr quint16 leftCommand = 55;
constexpr quint16 leftShift = 56;
constexpr quint16 leftOption = 58;
constexpr quint16 rightOptionCode = 61;
constexpr quint16 fnKeyCode = 63;
constexpr quint16 keyK = 40;
constexpr quint16 keyQ = 12;
constexpr quint16 escape = 53;

constexpr quint32 cmd = HotkeyDescriptor::eventCommandFlag;
constexpr quint32 shift = HotkeyDescriptor::eventShiftFlag;
constexpr quint32 opt = HotkeyDescriptor::eventOptionFlag;
constexpr quint32 fn = HotkeyDescriptor::eventFnFlag;

struct Step
{
    KeyEvent::Type type;
    quint16 keyCode;
    quint32 flags;
};

Step down(quint16 keyCode, quint32 flags = 0)
{
    return {KeyEvent::Type::KeyDown, keyCode, flags};
}
Step up(quint16 keyCode, quint32 flags = 0)
{
    return {KeyEvent::Type::KeyUp, keyCode, flags};
}
// A modifier key went down or up, leaving `flags` held.
Step modifiers(quint16 keyCode, quint32 flags)
{
    return {KeyEvent::Type::FlagsChanged, keyCode, flags};
}

// Reports as one line, so that a failure shows them readably.
std::string joined(const QStringList &reports)
{
    return reports.join(QStringLiteral(" | ")).toStdString();
}

QString text(const HotkeyDescriptor &descriptor)
{
    return QStringLiteral("%1/%2").arg(descriptor.keyCode).arg(descriptor.modifierFlags);
}

// A field recording through the session's keyboard, with every report it makes written down.
class HotkeyCaptureFieldTest : public ::testing::Test
{
protected:
    HotkeyCaptureFieldTest()
    {
        QObject::connect(&field, &HotkeyCaptureField::captured,
                         [this](const HotkeyDescriptor &d) { record("captured " + text(d)); });
        QObject::connect(&field, &HotkeyCaptureField::invalidCombination, [this] { record(QStringLiteral("invalid")); });
        QObject::connect(&field, &HotkeyCaptureField::tooManyKeys, [this] { record(QStringLiteral("too many")); });
        QObject::connect(&field, &HotkeyCaptureField::reservedShortcut,
                         [this](const HotkeyDescriptor &d) { record("reserved " + text(d)); });
        QObject::connect(&field, &HotkeyCaptureField::cancelled, [this] { record(QStringLiteral("cancelled")); });
    }

    void record(const QString &report) { reports << report; }

    KeyEvent event(const Step &step)
    {
        timestamp += 0.05;
        return {step.type, step.keyCode, step.flags, timestamp};
    }

    void play(const std::vector<Step> &steps)
    {
        for (const Step &step : steps)
            keyboard.send(FakeGlobalKeyboard::Road::Listen, event(step));
    }

    FakeGlobalKeyboard keyboard;
    QWidget window;
    HotkeyCaptureField &field = *new HotkeyCaptureField(keyboard, &window);
    QStringList reports;
    double timestamp = 100;
};

TEST_F(HotkeyCaptureFieldTest, KeySequencesEndInTheirReport)
{
    struct Case
    {
        const char *name;
        bool allowsFnOnly;
        std::vector<Step> steps;
        QStringList reports;
        bool stillRecording;
    };
    const Case cases[] = {
        {"command+K, K released first",
         false,
         {modifiers(leftCommand, cmd), down(keyK, cmd), up(keyK, cmd), modifiers(leftCommand, 0)},
         {"captured 40/256"},
         false},
        {"command+K, command released first",
         false,
         {modifiers(leftCommand, cmd), down(keyK, cmd), modifiers(leftCommand, 0), up(keyK)},
         {"captured 40/256"},
         false},
        {"command+shift+K",
         false,
         {modifiers(leftCommand, cmd), modifiers(leftShift, cmd | shift), down(keyK, cmd | shift)},
         {"too many"},
         false},
        {"three modifiers",
         false,
         {modifiers(leftCommand, cmd), modifiers(leftShift, cmd | shift), modifiers(leftOption, cmd | shift | opt)},
         {"too many"},
         false},
        {"two keys with command", false, {modifiers(leftCommand, cmd), down(keyK, cmd), down(keyQ, cmd)}, {"too many"}, false},
        {"a plain key", false, {down(keyK)}, {"invalid"}, false},
        {"escape", false, {down(escape)}, {"cancelled"}, false},
        {"escape with command", false, {modifiers(leftCommand, cmd), down(escape, cmd)}, {"cancelled"}, false},
        {"a reserved shortcut, then another",
         false,
         {modifiers(leftCommand, cmd), down(keyQ, cmd), up(keyQ, cmd), down(keyK, cmd), up(keyK, cmd)},
         {"reserved 12/256", "captured 40/256"},
         false},
        {"a reserved shortcut alone",
         false,
         {modifiers(leftCommand, cmd), down(keyQ, cmd), up(keyQ, cmd)},
         {"reserved 12/256"},
         true},
        {"right option alone",
         false,
         {modifiers(rightOptionCode, opt), modifiers(rightOptionCode, 0)},
         {"captured 61/2048"},
         false},
        {"command pressed while right option is held",
         false,
         {modifiers(rightOptionCode, opt), modifiers(leftCommand, opt | cmd), modifiers(leftCommand, opt),
          modifiers(rightOptionCode, 0)},
         {},
         true},
        {"fn alone where allowed",
         true,
         {modifiers(fnKeyCode, fn), modifiers(fnKeyCode, 0)},
         {"captured 4294967295/4294967295"},
         false},
        {"fn alone where not allowed", false, {modifiers(fnKeyCode, fn), modifiers(fnKeyCode, 0)}, {}, true},
        {"fn held with K", true, {modifiers(fnKeyCode, fn), down(keyK, fn)}, {"invalid"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        field.setAllowsFnOnly(c.allowsFnOnly);
        field.setActive(true);
        play(c.steps);
        EXPECT_EQ(joined(reports), joined(c.reports));
        EXPECT_EQ(field.isActive(), c.stillRecording);
        EXPECT_EQ(keyboard.listenerCount(FakeGlobalKeyboard::Road::Listen), c.stillRecording ? 1 : 0)
            << "the session's keys are watched only while recording";
        field.setActive(false);
    }
}

TEST_F(HotkeyCaptureFieldTest, NothingIsRecordedUnlessActiveAndStoppingForgetsWhatWasHeld)
{
    QSignalSpy activeChanges(&field, &HotkeyCaptureField::isActiveChanged);
    field.setActive(true);
    play({modifiers(leftCommand, cmd), down(keyK, cmd)});
    field.setActive(false);
    field.setActive(false);
    play({up(keyK, cmd)});
    field.setActive(true);
    play({up(keyK, cmd), modifiers(leftCommand, 0)});
    EXPECT_EQ(joined(reports), "");
    EXPECT_EQ(activeChanges.size(), 3) << "a change to the same state is no change";
}

TEST_F(HotkeyCaptureFieldTest, AKeyEventArrivingByBothRoadsIsHandledOnce)
{
    field.setActive(true);
    play({modifiers(leftCommand, cmd)});
    const KeyEvent kDown = event(down(keyK, cmd));
    keyboard.send(FakeGlobalKeyboard::Road::Listen, kDown);
    // The same press delivered to the focused field: the keyboard names it with the same key and
    // time stamp (this fake leaves the modifiers out, so a second handling would refuse it).
    QKeyEvent copy(QEvent::KeyPress, keyK, Qt::NoModifier);
    copy.setTimestamp(quint64(qRound64(kDown.timestamp * 1000)));
    QApplication::sendEvent(&field, &copy);
    play({up(keyK, cmd)});
    EXPECT_EQ(joined(reports), "captured 40/256");
}

TEST_F(HotkeyCaptureFieldTest, TheFieldsOwnKeysCountWithoutTheSessionsKeyboard)
{
    keyboard.canListen = false;
    field.setActive(true);
    QTest::keyPress(&field, Qt::Key(keyK));
    EXPECT_EQ(joined(reports), "invalid");
    EXPECT_FALSE(field.isActive());
}

TEST_F(HotkeyCaptureFieldTest, AClickOutsideTheFieldCancelsAndOneInsideDoesNot)
{
    window.resize(400, 200);
    field.setGeometry(20, 20, 240, 40);
    QWidget other;
    other.resize(100, 100);
    other.show();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::waitLimitMs));

    field.setActive(true);
    ASSERT_TRUE(testsupport::waitFor([this] { return field.hasFocus(); })) << "recording takes the keyboard focus";
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_TRUE(field.isActive());
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(350, 150));
    EXPECT_EQ(joined(reports), "cancelled");
    EXPECT_FALSE(field.isActive());
    EXPECT_FALSE(field.hasFocus());

    reports.clear();
    field.setActive(true);
    QTest::mouseClick(&other, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(joined(reports), "cancelled") << "a click in another window of the program";
}

} // namespace
