#include "input/output/TextInjector.h"

#include "async/PostedWaits.h"
#include "async/Sleep.h"
#include "platform/testing/FakeWorkspaceWindows.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingKeySynthesizer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using Key = KeySynthesizer::Key;
using Posted = KeySynthesizer::Event;
using Content = QList<Pasteboard::ItemData>;

namespace {

// The pauses the injector asked for, returning at once; waits of a second or more (the clipboard
// restore) stay pending until the test releases them.
struct PauseLog
{
    QList<milliseconds> waits;
    QList<milliseconds> blocks;
    bool restoresReleased = false;
    int heldWaits = 0;
};

QCoro::Task<void> recordedWait(std::shared_ptr<PauseLog> log, milliseconds duration, async::CancellationToken token)
{
    log->waits.append(duration);
    if (duration < 1s)
        co_return;
    ++log->heldWaits;
    const auto ended = qScopeGuard([log] { --log->heldWaits; });
    while (!log->restoresReleased)
        co_await async::sleepFor(1ms, token);
}

TextInjector::Pauses recordedPauses(const std::shared_ptr<PauseLog> &log)
{
    return {
        [log](milliseconds duration, async::CancellationToken token) { return recordedWait(log, duration, std::move(token)); },
        [log](milliseconds duration) { log->blocks.append(duration); }};
}

// Records like RecordingKeySynthesizer; a call with one chosen key event, or typing, can be made
// to fail.
class KeysWithRefusal final : public KeySynthesizer
{
public:
    bool isAvailable() override { return record.isAvailable(); }
    bool postKeys(const QList<Posted> &events) override
    {
        if (refused && events.contains(*refused))
            return false;
        return record.postKeys(events);
    }
    bool typeText(QStringView text) override { return !typingFails && record.typeText(text); }
    bool isModifierHeld() override { return record.isModifierHeld(); }
    bool releaseHeldModifiers() override { return record.releaseHeldModifiers(); }

    RecordingKeySynthesizer record;
    std::optional<Posted> refused;
    bool typingFails = false;
};

RunningApplication application(qint32 pid, const QString &windowClass, const QString &name)
{
    return {pid, name, windowClass, std::nullopt};
}

const RunningApplication editor = application(41, QStringLiteral("kate"), QStringLiteral("kate"));

const QString html = QStringLiteral("text/html");
const QString png = QStringLiteral("image/png");
const QString plain = QStringLiteral("text/plain");

QList<InMemoryPasteboard::Item> itemsOf(const Content &content)
{
    QList<InMemoryPasteboard::Item> items;
    for (const Pasteboard::ItemData &data : content) {
        InMemoryPasteboard::Item item;
        for (const auto &[type, bytes] : data)
            item.entries.append({type, bytes});
        items.append(item);
    }
    return items;
}

// What the user had copied: rich data without any plain text.
const Content richOnly{{{html, QByteArray("<b>kept</b>")}, {png, QByteArray("\x89PNG\r\n", 6)}}};

// The chord's spacing travels with its events: no key is held while the injector waits.
const QList<Posted> ctrlV{{Key::Control, true}, {Key::V, true}, {Key::V, false, 15ms}, {Key::Control, false}};

class TextInjectorTest : public ::testing::Test
{
protected:
    TextInjectorTest()
    {
        keys.record.onKey = [this](Key key, bool down) {
            if (key == Key::V && down)
                pastedText.append(pasteboard.text().value_or(QStringLiteral("<none>")));
        };
    }

    void TearDown() override
    {
        pauses->restoresReleased = true;
        ASSERT_TRUE(testsupport::waitFor([this] { return pauses->heldWaits == 0; }));
    }

    bool inject(const QString &text, std::optional<RunningApplication> target)
    {
        return testsupport::runTask(injector->inject(text, std::move(target)));
    }

    // Lets the pending restores run and waits until they have.
    void releaseRestores()
    {
        pauses->restoresReleased = true;
        ASSERT_TRUE(testsupport::waitFor([this] { return pauses->heldWaits == 0; }));
    }

    InMemoryPasteboard pasteboard;
    FakeWorkspaceWindows windows;
    KeysWithRefusal keys;
    std::shared_ptr<PauseLog> pauses = std::make_shared<PauseLog>();
    std::optional<TextInjector> injector{std::in_place, pasteboard, windows, keys, recordedPauses(pauses)};
    // The clipboard's text at each V key-down: what the target would paste.
    QStringList pastedText;
};

TEST_F(TextInjectorTest, PastesWithCtrlVAndPausesThenRestoresTheClipboard)
{
    pasteboard.setItems(itemsOf(richOnly));

    ASSERT_TRUE(inject(QStringLiteral("Hallo 世界 👋🏽"), editor));

    EXPECT_EQ(windows.activations, QList<RunningApplication>{editor});
    EXPECT_EQ(keys.record.keys, ctrlV);
    EXPECT_EQ(pastedText, QStringList{QStringLiteral("Hallo 世界 👋🏽")});
    EXPECT_TRUE(keys.record.typed.isEmpty());
    // The countdown to the restore starts once the chord is posted, so that the application
    // reads the text however long the activation took.
    EXPECT_EQ(pauses->waits, (QList<milliseconds>{80ms, 30ms, 45ms, 15ms, 1000ms}));

    EXPECT_EQ(pasteboard.text(), QStringLiteral("Hallo 世界 👋🏽")) << "restored only after the delay";
    releaseRestores();
    EXPECT_EQ(pasteboard.content(), richOnly);
}

// The injector goes while a paste's clipboard restore waits, as at the program's end: the user's
// clipboard comes back at once, and the wait ends with no event loop left to run it, letting go of
// the injector's state.
TEST_F(TextInjectorTest, TheInjectorGoingRestoresTheClipboardAndEndsTheRestoresWait)
{
    pasteboard.setItems(itemsOf(richOnly));
    ASSERT_TRUE(inject(QStringLiteral("dictated"), editor));
    ASSERT_EQ(pauses->heldWaits, 1);

    injector.reset();
    EXPECT_EQ(pasteboard.content(), richOnly);
    async::resumePostedWaitsNow();
    EXPECT_EQ(pauses->heldWaits, 0);
    EXPECT_EQ(pauses.use_count(), 1) << "the restore still holds the injector's state";
}

// A modifier the user still holds (Right Ctrl, just after it ended hands-free) would turn the paste
// chord or the typed keys into other chords: nothing goes out while it is held. A user who lets go
// within the limit has nothing released for them; one who holds on past it has it released first.
TEST_F(TextInjectorTest, NothingGoesOutWhileTheUserHoldsAModifier)
{
    const struct
    {
        const char *name;
        int heldPolls;
        int releases;
    } cases[] = {{"let go", 3, 0}, {"held on", 1000, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keys.record.keys.clear();
        keys.record.modifierReleases = 0;
        int polls = 0;
        keys.record.modifierHeld = [&polls, &c] { return ++polls <= c.heldPolls; };
        std::optional<bool> heldAtFirstKey;
        keys.record.onKey = [&](Key, bool) {
            if (!heldAtFirstKey)
                heldAtFirstKey = keys.record.modifierHeld && polls <= c.heldPolls;
        };

        ASSERT_TRUE(inject(QStringLiteral("text"), editor));

        EXPECT_EQ(keys.record.keys, ctrlV);
        EXPECT_EQ(heldAtFirstKey, false);
        EXPECT_EQ(keys.record.modifierReleases, c.releases);
        releaseRestores();
        pauses->restoresReleased = false;
    }
    keys.record.modifierHeld = nullptr;
}

TEST_F(TextInjectorTest, TerminalsGetTheTextTypedWithoutAnyChordOrTheClipboard)
{
    struct Case
    {
        const char *name;
        RunningApplication terminal;
    };
    const Case cases[] = {
        {"xterm", application(42, QStringLiteral("XTerm"), QStringLiteral("xterm"))},
        {"kitty", application(43, QStringLiteral("kitty"), QStringLiteral("kitty"))},
        {"Konsole", application(44, QStringLiteral("konsole"), QStringLiteral("konsole"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *pauses = {};
        keys.record.keys.clear();
        keys.record.typed.clear();
        windows.activations.clear();
        windows.frontmost = std::nullopt;
        pasteboard.setItems(itemsOf(richOnly));
        const int changes = pasteboard.changeCount();
        const LogCapture capture;

        // A line break would run what the user had half typed.
        ASSERT_TRUE(inject(QStringLiteral("git commit\n-m 你好"), c.terminal));

        EXPECT_TRUE(keys.record.keys.isEmpty()) << "no Ctrl+C, Ctrl+V nor any other chord";
        EXPECT_EQ(keys.record.typed.join(QString()), QStringLiteral("git commit -m 你好"));
        EXPECT_EQ(windows.activations, QList<RunningApplication>{c.terminal});
        EXPECT_EQ(pasteboard.changeCount(), changes) << "the clipboard was not touched";
        EXPECT_TRUE(capture.allText().contains(QStringLiteral("Typed text into terminal"))) << capture.allText().toStdString();
    }

    // Keys typed while another window is in front would go there: nothing is typed.
    keys.record.typed.clear();
    windows.frontmost = editor;
    windows.activationMakesFrontmost = false;
    EXPECT_FALSE(inject(QStringLiteral("ls"), cases[0].terminal));
    EXPECT_TRUE(keys.record.typed.isEmpty());
}

TEST_F(TextInjectorTest, APasteTheTargetIgnoredIsNeverReportedAsDelivered)
{
    struct Case
    {
        const char *name;
        bool typingWorks;
        bool otherOwnerMeanwhile;
        bool delivered;
        QStringList typed;
    };
    const Case cases[] = {
        {"typed instead", true, false, true, {QStringLiteral("dictated")}},
        {"typing fails too", false, false, false, {}},
        // Only the clipboard's owner sees a paste read it: typing as well might put the text in twice.
        {"clipboard taken over before any read", true, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *pauses = {};
        keys.record.keys.clear();
        keys.record.typed.clear();
        keys.record.onKey = [&](Key key, bool down) {
            if (c.otherOwnerMeanwhile && key == Key::V && !down)
                pasteboard.setItems(itemsOf({{{plain, QByteArray("a clipboard manager's copy")}}}));
        };
        keys.typingFails = !c.typingWorks;
        pasteboard.setItems(itemsOf(richOnly));
        const LogCapture capture;

        EXPECT_EQ(inject(QStringLiteral("dictated"), editor), c.delivered);

        EXPECT_EQ(keys.record.keys, ctrlV);
        EXPECT_EQ(keys.record.typed, c.typed);
        const QString logged = capture.allText();
        EXPECT_FALSE(logged.contains(QStringLiteral("Injected text via keyboard paste"))) << logged.toStdString();
        EXPECT_FALSE(logged.contains(QStringLiteral("Keyboard paste shortcut succeeded"))) << logged.toStdString();
        EXPECT_TRUE(pauses->waits.contains(10ms)) << "waited for the target to read the clipboard";
        releaseRestores();
    }
}

TEST_F(TextInjectorTest, TheRestoreBringsBackWhatTheClipboardHeld)
{
    struct Case
    {
        const char *name;
        Content before;
        QString log;
    };
    const Case cases[] = {
        {"rich data only", richOnly, QStringLiteral("Restored previous clipboard snapshot")},
        {"several items",
         {{{plain, QByteArray("one")}}, {{plain, QByteArray("two")}, {html, QByteArray("<i>two</i>")}}},
         QStringLiteral("Restored previous clipboard snapshot")},
        {"nothing", {}, QStringLiteral("Cleared temporary clipboard; no snapshot to restore")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *pauses = {};
        pasteboard.setItems(itemsOf(c.before));
        const LogCapture capture;

        ASSERT_TRUE(inject(QStringLiteral("dictated"), editor));
        releaseRestores();

        EXPECT_EQ(pasteboard.content(), c.before);
        EXPECT_TRUE(capture.allText().contains(c.log)) << capture.allText().toStdString();
    }
}

// A clipboard manager that takes over whatever is copied holds the dictated text by the time the
// chord goes out, and the target reads it from there, unseen by this program: the text is there
// all the same, so the paste counts as delivered (typing it as well would put it in twice), and
// the user's clipboard comes back over the manager's copy of the text.
TEST_F(TextInjectorTest, AManagerHoldingThePastedTextServesThePasteAndTheClipboardStillComesBack)
{
    keys.record.onKey = [this](Key key, bool down) {
        if (key == Key::Control && down)
            pasteboard.setItems(itemsOf({{{plain, QByteArray("dictated")}}}));
    };
    // The restore a second later, or the one the injector makes at once as the program quits,
    // which cannot wait to read what the manager holds.
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "as the program quits" : "a second later");
        *pauses = {};
        pasteboard.setItems(itemsOf(richOnly));
        const LogCapture capture;

        EXPECT_TRUE(inject(QStringLiteral("dictated"), editor));
        EXPECT_TRUE(keys.record.typed.isEmpty());
        if (quitting)
            injector.reset();
        releaseRestores();

        EXPECT_EQ(pasteboard.content(), richOnly);
        EXPECT_TRUE(capture.allText().contains(QStringLiteral("Restored previous clipboard snapshot")))
            << capture.allText().toStdString();
    }
}

// The restore says it restored only when the program holds the clipboard again after writing it.
TEST_F(TextInjectorTest, ARestoreThatAnotherApplicationTookAtOnceIsNotReportedAsDone)
{
    pasteboard.setItems(itemsOf(richOnly));
    const LogCapture capture;
    ASSERT_TRUE(inject(QStringLiteral("dictated"), editor));
    pasteboard.droppedWrites = 1;
    releaseRestores();

    const QString logged = capture.allText();
    EXPECT_FALSE(logged.contains(QStringLiteral("Restored previous clipboard snapshot"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Another application took the clipboard as the previous snapshot was put back")))
        << logged.toStdString();
}

TEST_F(TextInjectorTest, NeverRestoresOverANewerCopyNorPastesAnOlderDictation)
{
    const Content userCopy{{{plain, QByteArray("copied meanwhile")}}};
    struct Case
    {
        const char *name;
        bool secondInjection;
        bool userCopiesBeforeSecond;
        bool userCopiesAtTheEnd;
        Content expected;
    };
    const Case cases[] = {
        {"user copies after the paste", false, false, true, userCopy},
        {"two injections in a row", true, false, false, richOnly},
        {"user copies between two injections", true, true, false, userCopy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *pauses = {};
        pastedText.clear();
        pasteboard.setItems(itemsOf(richOnly));

        ASSERT_TRUE(inject(QStringLiteral("first"), editor));
        if (c.userCopiesBeforeSecond)
            pasteboard.setItems(itemsOf(userCopy));
        if (c.secondInjection) {
            ASSERT_TRUE(inject(QStringLiteral("second"), editor));
        }
        if (c.userCopiesAtTheEnd)
            pasteboard.setItems(itemsOf(userCopy));
        releaseRestores();

        const QStringList pasted = c.secondInjection ? QStringList{QStringLiteral("first"), QStringLiteral("second")}
                                                     : QStringList{QStringLiteral("first")};
        EXPECT_EQ(pastedText, pasted);
        EXPECT_EQ(pasteboard.content(), c.expected);
    }
}

TEST_F(TextInjectorTest, FallsBackToTypingAndStillPutsTheClipboardBack)
{
    struct Case
    {
        const char *name;
        std::optional<RunningApplication> target;
        int refusedWrites;
        int droppedWrites;
        bool synthesizerAvailable;
        std::optional<Posted> refusedKey;
        bool delivered;
        QList<Posted> keys;
        QStringList typed;
    };
    const QStringList typed{QStringLiteral("dictated")};
    const Case cases[] = {
        {"first write refused, second accepted", editor, 1, 0, true, std::nullopt, true, ctrlV, {}},
        {"no target", std::nullopt, 0, 0, true, std::nullopt, true, {}, typed},
        {"both writes refused", editor, 2, 0, true, std::nullopt, true, {}, typed},
        {"written text not readable", editor, 0, 1, true, std::nullopt, true, {}, typed},
        {"paste chord refused midway", editor, 0, 0, true, ctrlV[1], true, {{Key::Control, true}, {Key::Control, false}}, typed},
        {"no synthetic keys at all", editor, 0, 0, false, std::nullopt, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *pauses = {};
        keys.record.keys.clear();
        keys.record.typed.clear();
        keys.record.available = c.synthesizerAvailable;
        keys.refused = c.refusedKey;
        windows.frontmost = std::nullopt;
        pasteboard.setItems(itemsOf(richOnly));
        pasteboard.refusedWrites = c.refusedWrites;
        pasteboard.droppedWrites = c.droppedWrites;
        const int countBefore = pasteboard.changeCount();

        EXPECT_EQ(inject(QStringLiteral("dictated"), c.target), c.delivered);
        EXPECT_EQ(keys.record.keys, c.keys);
        EXPECT_EQ(keys.record.typed, c.typed);
        if (!c.target) {
            EXPECT_EQ(pasteboard.changeCount(), countBefore) << "the clipboard was not touched";
        }
        releaseRestores();
        EXPECT_EQ(pasteboard.content(), richOnly);
    }
}

TEST_F(TextInjectorTest, TheActivationWaitEndsAndThePasteGoesAheadWhenActivationIsRefused)
{
    windows.activationSucceeds = false;
    windows.activationMakesFrontmost = false;
    const LogCapture capture;

    EXPECT_TRUE(inject(QStringLiteral("dictated"), editor));

    EXPECT_EQ(keys.record.keys, ctrlV);
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Activation result for kate: false")));
    EXPECT_TRUE(pauses->waits.contains(30ms)) << "polled for the target to come forward";
}

TEST(TextInjectorChunksTest, CutsAtMostThirtyTwoUnitsBetweenCharacters)
{
    const QString a31(31, QLatin1Char('a'));
    const QString thumb = QStringLiteral("👍🏽");                         // 4 units, one character
    const QString accented = QStringLiteral("e\u0301\u0323");                 // 3 units, one character
    const QString stacked = QStringLiteral("e") + QString(40, QChar(0x0301)); // 41 units, one character
    struct Case
    {
        const char *name;
        QString text;
        QStringList chunks;
    };
    const Case cases[] = {
        {"empty", QString(), {}},
        {"33 units", QString(33, QLatin1Char('x')), {QString(32, QLatin1Char('x')), QStringLiteral("x")}},
        {"exactly 32 units", QString(32, QLatin1Char('x')), {QString(32, QLatin1Char('x'))}},
        {"emoji across the cut", a31 + thumb + QStringLiteral("b"), {a31, thumb + QStringLiteral("b")}},
        {"surrogate pair across the cut", a31 + QStringLiteral("😀"), {a31, QStringLiteral("😀")}},
        {"combining marks across the cut", a31 + accented, {a31, accented}},
        {"one character longer than a chunk",
         QStringLiteral("ab") + stacked + QStringLiteral("c"),
         {QStringLiteral("ab"), stacked, QStringLiteral("c")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextInjector::typingChunks(c.text), c.chunks);
    }
}

TEST_F(TextInjectorTest, TypesChunksAfterActivatingTheTarget)
{
    pasteboard.refusedWrites = 2;
    const QString text = QString(40, QLatin1Char('a')) + QStringLiteral("你好👋🏽") + QString(30, QLatin1Char('b'));

    EXPECT_TRUE(inject(text, editor));

    EXPECT_EQ(keys.record.typed, TextInjector::typingChunks(text));
    EXPECT_EQ(keys.record.typed.join(QString()), text);
    EXPECT_EQ(windows.activations, QList<RunningApplication>{editor});
    EXPECT_EQ(pauses->blocks, (QList<milliseconds>{80ms, 3ms, 3ms, 3ms}));
}

TEST_F(TextInjectorTest, AnEmptyTextIsPastedOrTypedAsNothing)
{
    EXPECT_TRUE(inject(QString(), editor));
    EXPECT_EQ(pastedText, QStringList{QString()});

    keys.record.keys.clear();
    windows.frontmost = std::nullopt;
    EXPECT_TRUE(inject(QString(), std::nullopt)) << "typing road";
    EXPECT_TRUE(keys.record.keys.isEmpty());
    EXPECT_TRUE(keys.record.typed.isEmpty());
    EXPECT_TRUE(pauses->blocks.isEmpty());
}

TEST_F(TextInjectorTest, LogsCountsButNeverTheDictatedText)
{
    const QString secret = QStringLiteral("my PIN is 4711");
    const LogCapture capture;

    ASSERT_TRUE(inject(secret, editor));
    pasteboard.refusedWrites = 2;
    ASSERT_TRUE(inject(secret, editor));
    releaseRestores();

    const QString logged = capture.allText();
    EXPECT_FALSE(logged.contains(QStringLiteral("4711"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Injecting text (length: 14), bundle: kate")));
    EXPECT_TRUE(logged.contains(QRegularExpression(
        QStringLiteral("Pasteboard updated \\(change count \\d+ -> \\d+\\), length: 14$"), QRegularExpression::MultilineOption)))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Injected text via keyboard typing fallback, length: 14")));
}

TEST_F(TextInjectorTest, DestroyingTheInjectorPutsAPendingRestoreBackAtOnce)
{
    pasteboard.setItems(itemsOf(richOnly));
    ASSERT_TRUE(inject(QStringLiteral("dictated"), editor));

    injector.reset();

    EXPECT_EQ(pasteboard.content(), richOnly);
    releaseRestores();
    EXPECT_EQ(pasteboard.content(), richOnly) << "the late job does nothing";
}

} // namespace

// The application holding the user's clipboard answers too slowly, or not at all (a large picture
// being encoded, a program that hangs): the paste does not wait for it, nor take a clipboard it
// could not put back. The text is typed instead and the clipboard stays with its owner.
TEST_F(TextInjectorTest, AClipboardThatCannotBeReadInTimeIsLeftAloneAndTheTextTyped)
{
    pasteboard.setItems(itemsOf(richOnly));
    pasteboard.readLatency = std::chrono::hours(1);
    const int changes = pasteboard.changeCount();

    EXPECT_TRUE(inject(QStringLiteral("dictated"), editor));

    EXPECT_TRUE(keys.record.keys.isEmpty()) << "no paste chord";
    EXPECT_EQ(keys.record.typed, QStringList{QStringLiteral("dictated")});
    EXPECT_EQ(pasteboard.changeCount(), changes) << "the clipboard was taken";
    EXPECT_EQ(pasteboard.content(), richOnly);
}

// Read as the dictation began, the user's clipboard is in hand when the text is ready, however
// long its owner took to answer: the text is pasted and the clipboard comes back.
TEST_F(TextInjectorTest, AClipboardReadAsTheDictationBeganIsPastedOverAndComesBack)
{
    pasteboard.setItems(itemsOf(richOnly));
    pasteboard.readLatency = 200ms;
    injector->prepareClipboard();
    injector->prepareClipboard();
    ASSERT_TRUE(testsupport::waitFor([this] { return pasteboard.endedReads() == 1; }));
    EXPECT_EQ(pasteboard.programReads, 1) << "the clipboard was read again while a read was under way";

    EXPECT_TRUE(inject(QStringLiteral("dictated"), editor));

    EXPECT_EQ(keys.record.keys, ctrlV);
    EXPECT_EQ(pastedText, QStringList{QStringLiteral("dictated")});
    EXPECT_EQ(pasteboard.programReads, 1) << "the paste read the clipboard again";
    releaseRestores();
    EXPECT_EQ(pasteboard.content(), richOnly);
}
