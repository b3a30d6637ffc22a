// The real program and the text selected in another application: a dictation is a command on that
// text only while it is selected. A Qt field keeps holding the X primary selection, with its text,
// after the selected text was deleted or typed over; that text is neither sent to the service as
// the selection nor taken for one.
#include "tests/endtoend/EndToEndFixture.h"

#include "tests/endtoend/PhysicalKeyboard.h"

#include "tools/dev-service/BatchRecognitionScript.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <X11/keysym.h>

#include <memory>

namespace {

using Answer = devservice::RecognitionStreamScript::Answer;
using Stream = devservice::RecognitionStreamScript::Connection;

void tap(PhysicalKeyboard &keyboard, unsigned long keysym)
{
    keyboard.press(keysym);
    keyboard.release(keysym);
}

// Lower-case letters and spaces, whose keysyms are their own codes, typed on the user's keyboard.
void typeKeys(PhysicalKeyboard &keyboard, const QString &text)
{
    for (const QChar character : text)
        tap(keyboard, character.unicode());
}

void pressChord(PhysicalKeyboard &keyboard, unsigned long modifier, unsigned long key)
{
    keyboard.press(modifier);
    keyboard.press(key);
    keyboard.release(key);
    keyboard.release(modifier);
}

// The selection the recording's stream gave the service, in the order sent: the instruction's
// "selection_text" and the configs' "selected_text".
QStringList sentSelections(const Stream &stream)
{
    QStringList sent;
    for (const QJsonObject &frame : stream.frames) {
        const QString type = frame.value(QStringLiteral("type")).toString();
        const QJsonObject data = frame.value(QStringLiteral("data")).toObject();
        QJsonValue selection;
        if (type == QStringLiteral("instruction"))
            selection = data.value(QStringLiteral("selection_text"));
        else if (type == QStringLiteral("config"))
            selection = data.value(QStringLiteral("context")).toObject().value(QStringLiteral("selected_text"));
        if (selection.isString())
            sent.append(selection.toString());
    }
    return sent;
}

// Whether any message of the stream but its audio holds the text.
bool streamMentions(const Stream &stream, const QString &text)
{
    for (const QJsonObject &frame : stream.frames) {
        if (frame.value(QStringLiteral("type")).toString() != QStringLiteral("audio_frame")
            && QString::fromUtf8(QJsonDocument(frame).toJson()).contains(text))
            return true;
    }
    return false;
}

} // namespace

class EndToEndSelectionTest : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (qEnvironmentVariableIsEmpty("VENDRAL_TEST_ACCESSIBILITY_BUS"))
            GTEST_SKIP() << "needs the accessibility bus (run through with-desktop-session.sh)";
        signInAsReturningUser();
        if (HasFatalFailure())
            return;
        launchProgram();
    }

    // The other application, with its accessibility bridge on (it shows its field over the
    // accessibility bus) or off (it shows nothing there, as many applications do).
    void focusTextTarget(bool accessible)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (accessible)
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        target = std::make_unique<TextTarget>(QStringList(), environment);
        ASSERT_TRUE(target->waitUntilFocused()) << "the other application never got the focus";
    }
};

// The user types, selects it all with Ctrl+A, and then deletes it, types over it or leaves it
// selected before dictating. The field that answers over the accessibility bus says what is
// selected; the one that does not is asked by a copy, which in a field with nothing selected
// copies nothing.
TEST_F(EndToEndSelectionTest, EndToEndADictationIsACommandOnlyOnTextSelectedNow)
{
    const QString selected = QStringLiteral("hello world");
    const QString typedOver = QStringLiteral("note ");
    const QString spoken = QStringLiteral("please write this sentence into the other window");
    const QString polished = QStringLiteral("Please write this sentence into the other window.");
    const QJsonObject polish{{QStringLiteral("status"), QStringLiteral("completed")}, {QStringLiteral("text"), polished}};
    enum class Edit {
        LeaveSelected,
        Delete,
        TypeOver
    };
    const struct
    {
        const char *label;
        bool accessible;
        Edit edit;
        QString fieldBefore;
        QString readBy;
        bool command;
    } cases[] = {
        {"deleted, the field answers", true, Edit::Delete, QString(), QStringLiteral("ax"), false},
        {"typed over, the field answers", true, Edit::TypeOver, typedOver, QStringLiteral("ax"), false},
        {"deleted, the field does not answer", false, Edit::Delete, QString(), QStringLiteral("copy"), false},
        {"selected, the field answers", true, Edit::LeaveSelected, selected, QStringLiteral("ax"), true},
        {"selected, the field does not answer", false, Edit::LeaveSelected, selected, QStringLiteral("copy"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        focusTextTarget(c.accessible);
        PhysicalKeyboard keyboard;
        ASSERT_TRUE(keyboard.isValid()) << "the X server has no XTest or no keyboard device";
        typeKeys(keyboard, selected);
        ASSERT_TRUE(target->waitForText(selected)) << "the field holds \"" << target->shown().toStdString() << "\"";
        pressChord(keyboard, XK_Control_L, XK_a);
        ASSERT_TRUE(target->waitForSelectionLength(int(selected.size()))) << "Ctrl+A selected nothing";
        if (c.edit == Edit::Delete)
            tap(keyboard, XK_BackSpace);
        else if (c.edit == Edit::TypeOver)
            typeKeys(keyboard, typedOver);
        ASSERT_TRUE(target->waitForText(c.fieldBefore)) << "the field holds \"" << target->shown().toStdString() << "\"";
        // The same answer by either road: a loaded machine may miss the stream's heartbeat and
        // fall back to the batch recognition.
        service().state().recognitionStream().scriptAnswer(
            Answer::final(spoken, QJsonObject{{QStringLiteral("polish"), polish}}));
        devservice::BatchRecognitionAnswer batch = devservice::BatchRecognitionAnswer::transcript(spoken);
        batch.polish = polish;
        devservice::BatchRecognitionScript::of(service()).scriptNext(batch);
        const qsizetype logStart = program().log().size();

        dictate();

        // A command puts the service's text in place of the selection; a dictation adds it at the caret.
        const QString expected = c.command ? polished : c.fieldBefore + polished;
        ASSERT_TRUE(target->waitForText(expected)) << "the field holds \"" << target->shown().toStdString() << "\"";
        const QStringList log = program().log().mid(logStart);
        const QRegularExpression read(
            QStringLiteral("selectedText source=%1 app=.* chars=%2( |$)").arg(c.readBy).arg(c.command ? selected.size() : 0));
        EXPECT_FALSE(log.filter(read).isEmpty()) << "the selection was not read as " << c.readBy.toStdString();
        EXPECT_EQ(!log.filter(QStringLiteral("Voice agent selection intent")).isEmpty(), c.command);
        EXPECT_EQ(sentSelections(recording()), (c.command ? QStringList{selected, selected} : QStringList()));
        EXPECT_EQ(streamMentions(recording(), selected), c.command);
    }
}
