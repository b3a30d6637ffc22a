// The real program and the text selected in another application: a dictation is a command on that
// text only while it is selected. A Qt field keeps holding the X primary selection, with its text,
// after the selected text was deleted or typed over; that text is neither sent to the service as
// the selection nor taken for one. Neither is what a clipboard manager puts on the clipboard, nor
// what a field copies when nothing is selected. No copy key is posted where it would be more than
// a copy.
#include "tests/endtoend/EndToEndFixture.h"

#include "tests/endtoend/EndToEndLimits.h"
#include "tests/endtoend/PhysicalKeyboard.h"
#include "tests/support/desktop/ClipboardKeeper.h"

#include "tools/dev-service/BatchRecognitionScript.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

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

// The message without the clipboard's text, which the configs' context sends under its own name,
// "clipboard_text".
QJsonObject withoutClipboardText(QJsonObject frame)
{
    QJsonObject data = frame.value(QStringLiteral("data")).toObject();
    QJsonObject context = data.value(QStringLiteral("context")).toObject();
    context.remove(QStringLiteral("clipboard_text"));
    data.insert(QStringLiteral("context"), context);
    frame.insert(QStringLiteral("data"), data);
    return frame;
}

// Whether any message of the stream but its audio holds the text elsewhere than as the clipboard's
// text.
bool streamMentionsBesideTheClipboard(const Stream &stream, const QString &text)
{
    Stream withoutClipboard = stream;
    for (QJsonObject &frame : withoutClipboard.frames)
        frame = withoutClipboardText(frame);
    return streamMentions(withoutClipboard, text);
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

    // What the user types into the field, had copied earlier, and says; and the text the service
    // makes of it.
    const QString typed = QStringLiteral("hello world");
    const QString usersClipboard = QStringLiteral("what the user copied earlier");
    const QString spoken = QStringLiteral("please write this sentence into the other window");
    const QString polished = QStringLiteral("Please write this sentence into the other window.");

    // The other application, started with `arguments`, with its accessibility bridge on (it shows
    // its field over the accessibility bus) or off (it shows nothing there, as many applications
    // do).
    void focusTextTarget(bool accessible, const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (accessible)
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        target = std::make_unique<TextTarget>(arguments, environment);
        ASSERT_TRUE(target->waitUntilFocused()) << "the other application never got the focus";
    }

    // Types `text` into the focused field and selects it all with Ctrl+A.
    void typeAndSelectAll(PhysicalKeyboard &keyboard, const QString &text)
    {
        ASSERT_TRUE(keyboard.isValid()) << "the X server has no XTest or no keyboard device";
        typeKeys(keyboard, text);
        ASSERT_TRUE(target->waitForText(text)) << "the field holds \"" << target->shown().toStdString() << "\"";
        pressChord(keyboard, XK_Control_L, XK_a);
        ASSERT_TRUE(target->waitForSelectionLength(int(text.size()))) << "Ctrl+A selected nothing";
    }

    // Scripts the service's answer to the next dictation, the polished text, by either road: a
    // loaded machine may miss the stream's heartbeat and fall back to the batch recognition.
    void scriptAnswer()
    {
        const QJsonObject polish{{QStringLiteral("status"), QStringLiteral("completed")}, {QStringLiteral("text"), polished}};
        service().state().recognitionStream().scriptAnswer(
            Answer::final(spoken, QJsonObject{{QStringLiteral("polish"), polish}}));
        devservice::BatchRecognitionAnswer batch = devservice::BatchRecognitionAnswer::transcript(spoken);
        batch.polish = polish;
        devservice::BatchRecognitionScript::of(service()).scriptNext(batch);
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
        ASSERT_NO_FATAL_FAILURE(typeAndSelectAll(keyboard, selected));
        if (c.edit == Edit::Delete)
            tap(keyboard, XK_BackSpace);
        else if (c.edit == Edit::TypeOver)
            typeKeys(keyboard, typedOver);
        ASSERT_TRUE(target->waitForText(c.fieldBefore)) << "the field holds \"" << target->shown().toStdString() << "\"";
        scriptAnswer();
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

// Where the field does not answer over the accessibility bus, its selection is read by a copy,
// and only what the field itself copied of the text it holds selected is taken for it: not the
// user's clipboard, which a clipboard manager puts back on an emptied clipboard, nor the whole
// line that an editor copies when nothing is selected. The copy interrupts nothing in a terminal
// panel, where Ctrl+C is an interrupt. Whatever a manager does, the clipboard holds the user's
// text again after the dictation, and a paste whose text a manager took over counts as delivered.
TEST_F(EndToEndSelectionTest, EndToEndACopyTakesOnlyTheFieldsOwnSelectionWhateverHoldsTheClipboard)
{
    const QStringList refill{QStringLiteral("--refill")};
    const QStringList takeOver{QStringLiteral("--take-over")};
    const QStringList copyLine{QStringLiteral("--copy-line")};
    const QStringList interruptOnCtrlC{QStringLiteral("--interrupt-on-ctrl-c")};
    enum class Edit {
        LeaveSelected,
        Delete,
        // The caret goes to the end: the field holds the primary selection with the text.
        Deselect
    };
    const struct
    {
        const char *label;
        // The clipboard manager's options; none runs without.
        QStringList manager;
        QStringList target;
        bool accessible;
        Edit edit;
        QString fieldBefore;
        bool command;
    } cases[] = {
        {"deleted, a manager refills the emptied clipboard", refill, {}, false, Edit::Delete, QString(), false},
        {"deselected, the field copies its line", {}, copyLine, false, Edit::Deselect, typed, false},
        {"selected, Ctrl+C interrupts the field", {}, interruptOnCtrlC, false, Edit::LeaveSelected, typed, true},
        {"deleted, the field answers, a manager takes the pasted text over", takeOver, {}, true, Edit::Delete, QString(), false},
        {"selected, a manager refills the emptied clipboard", refill, {}, false, Edit::LeaveSelected, typed, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<ClipboardKeeper> keeper;
        if (c.manager.isEmpty())
            QGuiApplication::clipboard()->setText(usersClipboard);
        else {
            keeper = std::make_unique<ClipboardKeeper>(c.manager + QStringList{QStringLiteral("--text"), usersClipboard});
            ASSERT_TRUE(keeper->waitUntilWatching()) << "the clipboard manager did not start";
        }
        focusTextTarget(c.accessible, c.target);
        PhysicalKeyboard keyboard;
        ASSERT_NO_FATAL_FAILURE(typeAndSelectAll(keyboard, typed));
        if (c.edit == Edit::Delete)
            tap(keyboard, XK_BackSpace);
        else if (c.edit == Edit::Deselect)
            tap(keyboard, XK_End);
        ASSERT_TRUE(target->waitForSelectionLength(c.edit == Edit::LeaveSelected ? int(typed.size()) : 0));
        ASSERT_TRUE(target->waitForText(c.fieldBefore)) << "the field holds \"" << target->shown().toStdString() << "\"";
        scriptAnswer();
        const qsizetype logStart = program().log().size();

        ASSERT_NO_FATAL_FAILURE(dictate());

        // Checked, not asserted: every case runs, and says all that went wrong in it.
        const QString expected = c.command ? polished : c.fieldBefore + polished;
        EXPECT_TRUE(target->waitForText(expected)) << "the field holds \"" << target->shown().toStdString() << "\"";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == usersClipboard; }, endtoend::waitLimit))
            << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
        const QStringList log = program().log().mid(logStart);
        EXPECT_EQ(!log.filter(QStringLiteral("Voice agent selection intent")).isEmpty(), c.command);
        EXPECT_EQ(sentSelections(recording()), (c.command ? QStringList{typed, typed} : QStringList()));
        EXPECT_FALSE(streamMentionsBesideTheClipboard(recording(), usersClipboard))
            << "the user's clipboard went to the service as more than the clipboard";
        EXPECT_EQ(target->interruptions(), 0) << "the copy interrupted the field";
        EXPECT_TRUE(
            log.filter(QRegularExpression(QStringLiteral("Clipboard changed hands|Text injection unconfirmed"))).isEmpty())
            << "the paste was not known to have landed";
        if (c.manager == takeOver) {
            EXPECT_GT(keeper->takeOvers(), 0) << "the clipboard manager took nothing over";
        }
    }
}

// Where the copy key would be more than a copy, the program posts none, and a dictation is typed:
// in an editor's terminal panel the key reaches the program running there as input; in a modal
// editor Insert switches to overwriting, and the dictated text would then overwrite the line; an
// editor that copies its region after it was deselected would pass a deselected word for the
// selection, and with a real selection its copy deselects it, so that a command's answer would go
// in after the text rather than in its place. The program tells these applications by what it
// tells real ones by: the terminal widget's library mapped, the window class. Each field holds the
// primary selection with the text, and none answers over the accessibility bus. A plain Qt field's
// selection is still read by the copy, and the dictation is a command on it.
TEST_F(EndToEndSelectionTest, EndToEndNoCopyKeyWhereItWouldBeMoreThanACopy)
{
    const QStringList terminalPanel{QStringLiteral("--terminal-panel")};
    const QStringList vim{QStringLiteral("--application-name"), QStringLiteral("gvim"),
                          QStringLiteral("--insert-toggles-overwrite")};
    const QStringList emacs{QStringLiteral("--application-name"), QStringLiteral("emacs"),
                            QStringLiteral("--copy-inactive-region")};
    enum class Edit {
        LeaveSelected,
        // The caret goes to the start or the end; the field holds the primary selection with the text.
        DeselectToStart,
        DeselectToEnd,
    };
    const struct
    {
        const char *label;
        QStringList target;
        Edit edit;
        QString expected;
        // Why no key is posted; none: the copy is made.
        QString refusal;
    } cases[] = {
        {"a terminal panel, deselected", terminalPanel, Edit::DeselectToEnd, typed + polished, QStringLiteral("hostsTerminal")},
        {"a modal editor, deselected with the caret at the start", vim, Edit::DeselectToStart, polished + typed,
         QStringLiteral("modalEditor")},
        {"an editor that copies its inactive region, deselected", emacs, Edit::DeselectToEnd, typed + polished,
         QStringLiteral("copiesInactiveRegion")},
        // Typed over the selection, as any text typed there.
        {"an editor that copies its inactive region, selected", emacs, Edit::LeaveSelected, polished,
         QStringLiteral("copiesInactiveRegion")},
        {"a plain Qt field, selected", {}, Edit::LeaveSelected, polished, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QGuiApplication::clipboard()->setText(usersClipboard);
        focusTextTarget(false, c.target);
        PhysicalKeyboard keyboard;
        ASSERT_NO_FATAL_FAILURE(typeAndSelectAll(keyboard, typed));
        if (c.edit != Edit::LeaveSelected)
            tap(keyboard, c.edit == Edit::DeselectToStart ? XK_Home : XK_End);
        ASSERT_TRUE(target->waitForSelectionLength(c.edit == Edit::LeaveSelected ? int(typed.size()) : 0));
        scriptAnswer();
        const qsizetype logStart = program().log().size();

        ASSERT_NO_FATAL_FAILURE(dictate());

        // Checked, not asserted: every case runs, and says all that went wrong in it.
        const bool command = c.refusal.isEmpty();
        EXPECT_TRUE(target->waitForText(c.expected)) << "the field holds \"" << target->shown().toStdString() << "\"";
        EXPECT_EQ(target->insertPresses(), command ? 1 : 0) << "copy keys reached the field";
        EXPECT_FALSE(target->overwriting()) << "the field was left overwriting";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == usersClipboard; }, endtoend::waitLimit))
            << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
        const QStringList log = program().log().mid(logStart);
        const QRegularExpression read(
            command ? QStringLiteral("selectedText source=copy app=.* chars=%1( |$)").arg(typed.size())
                    : QStringLiteral("selectedText source=copy app=.* result=nil reason=%1$").arg(c.refusal));
        EXPECT_FALSE(log.filter(read).isEmpty()) << "no line matches " << read.pattern().toStdString();
        EXPECT_EQ(!log.filter(QStringLiteral("Voice agent selection intent")).isEmpty(), command);
        EXPECT_EQ(sentSelections(recording()), (command ? QStringList{typed, typed} : QStringList()));
    }
}
