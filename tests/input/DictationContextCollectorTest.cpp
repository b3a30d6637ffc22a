#include "async/Sleep.h"
#include "input/output/TextInjector.h"
#include "platform/ClipboardGuard.h"
#include "tests/input/ContextCollectorFixture.h"
#include "tests/support/RunTask.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Key = KeySynthesizer::Key;
using Posted = KeySynthesizer::Event;

const QList<Posted> copyKeys{{Key::Control, true}, {Key::Insert, true}, {Key::Insert, false}, {Key::Control, false}};
constexpr qint32 managerPid = 777;

class DictationContextCollectorTest : public ContextCollectorFixture
{
protected:
    // A focused text field of the editor with the given selected text.
    Element focusTextField(std::optional<QString> selected)
    {
        Node field = node(QStringLiteral("AXTextField"), {{Attribute::Value, QStringLiteral("draft")}});
        if (selected)
            field.attributes.insert(Attribute::SelectedText, *selected);
        const Element element = accessibility.add(field);
        focus(element);
        return element;
    }

    // The editor has the text selected: it holds the primary selection with it, and answers the
    // copy key by taking the clipboard with it. Absent: it holds the primary selection with an
    // older text, and its copy copies nothing.
    void copyGives(std::optional<QString> text, QList<InMemoryPasteboard::Item> extra = {})
    {
        holders.primary = editorPid;
        holders.primarySelectionText = text.value_or(QStringLiteral("selected before"));
        keys.onKey = [this, text, extra](Key key, bool down) {
            if (key != Key::Insert || !down)
                return;
            ++copies;
            if (text) {
                QList<InMemoryPasteboard::Item> items{textItem(*text)};
                items.front().entries.append(extra.value(0).entries);
                putOnClipboard(editorPid, items);
            }
        };
    }

    // Another application (the editor, a clipboard manager) takes the clipboard with the items.
    void putOnClipboard(qint32 process, const QList<InMemoryPasteboard::Item> &items)
    {
        pasteboard.setItems(items);
        holders.takeClipboard(process);
    }

    std::optional<QString> selection(std::optional<RunningApplication> application = editor(), bool allowCopy = true)
    {
        return testsupport::runTask(collector.selectedText(std::move(application), allowCopy));
    }

    std::optional<QString> clipboardText() { return testsupport::runTask(collector.clipboardText()); }

    int copies = 0;
};

} // namespace

// What the focused element answers decides, whoever holds the primary selection: a field keeps
// holding it, with its text, after the selected text was deleted or typed over. Without an answer a
// copy decides, made only in an application that holds the primary selection, and showing a
// selection only when that application took the clipboard in answer with its primary selection's
// text.
TEST_F(DictationContextCollectorTest, SelectionComesFromTheFocusedElementThenACopy)
{
    enum class Copy {
        Selection,   // the editor copies what it selected
        Nothing,     // it copies nothing
        Line,        // with nothing selected, it copies its line
        Refill,      // it copies nothing, and a clipboard manager puts its last content back
        TakenOver,   // it copies what it selected, and a clipboard manager takes that over at once
        NotInEditor, // the editor does not hold the primary selection: another application or nobody
    };
    const QString selected = QStringLiteral(" copied 👩‍💻\n");
    const struct
    {
        const char *label;
        // The focused field's selected text; absent when it has no answer.
        std::optional<QString> accessibilitySelection;
        Copy copy;
        std::optional<qint32> primaryHolder;
        std::optional<QString> expected;
        QString line;
    } cases[] = {
        {"text selected", QStringLiteral(" picked \n"), Copy::Selection, editorPid, QStringLiteral("picked"),
         QStringLiteral("上下文信息---- selectedText source=ax app=%1 chars=6")},
        {"blanks selected", QStringLiteral("  \n"), Copy::Selection, editorPid, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=ax app=%1 chars=0")},
        // A caret without a selection is an answer: a copy there makes some editors copy the line.
        {"a caret and nothing selected", QString(), Copy::Line, editorPid, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=ax app=%1 chars=0 reason=nothingSelected")},
        {"no answer, text selected", std::nullopt, Copy::Selection, editorPid, QStringLiteral("copied 👩‍💻"),
         QStringLiteral("上下文信息---- selectedText source=copy app=%1 chars=8")},
        {"no answer, a manager takes the copy over", std::nullopt, Copy::TakenOver, editorPid,
         QStringLiteral("copied 👩‍💻"), QStringLiteral("上下文信息---- selectedText source=copy app=%1 chars=8")},
        // The field that still holds the primary selection but has nothing selected copies nothing.
        {"no answer, nothing copied", std::nullopt, Copy::Nothing, editorPid, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=copy app=%1 result=nil reason=nothingCopied")},
        {"no answer, a manager refills the clipboard", std::nullopt, Copy::Refill, editorPid, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=copy app=%1 result=nil reason=copiedByAnother")},
        {"no answer, the line copied", std::nullopt, Copy::Line, editorPid, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=copy app=%1 result=nil reason=notTheSelection")},
        // Nothing is selected in the editor: the copy, with its pauses, is not even tried.
        {"no answer, another application holds the primary selection", std::nullopt, Copy::NotInEditor, managerPid, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=primary app=%1 result=nil reason=heldByAnother")},
        {"no answer, nobody holds the primary selection", std::nullopt, Copy::NotInEditor, std::nullopt, std::nullopt,
         QStringLiteral("上下文信息---- selectedText source=primary app=%1 result=nil reason=noOwner")},
    };
    const QList<InMemoryPasteboard::Item> mine{textItem(QStringLiteral("the user's clipboard"))};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        keys.keys.clear();
        windows.activations.clear();
        pasteboard.setItems(mine);
        focusTextField(c.accessibilitySelection);
        copyGives(c.copy == Copy::Selection || c.copy == Copy::TakenOver ? std::optional(selected) : std::nullopt);
        const auto editorCopy = keys.onKey;
        keys.onKey = [&](Key key, bool down) {
            editorCopy(key, down);
            if (key != Key::Insert || !down)
                return;
            if (c.copy == Copy::Line)
                putOnClipboard(editorPid, {textItem(QStringLiteral("the whole line\n"))});
            else if (c.copy == Copy::Refill || c.copy == Copy::TakenOver)
                putOnClipboard(managerPid, c.copy == Copy::Refill ? mine : pasteboard.items());
        };
        holders.primary = c.primaryHolder;
        const bool copies = !c.accessibilitySelection && c.copy != Copy::NotInEditor;
        const LogCapture capture;
        EXPECT_EQ(selection(), c.expected);
        EXPECT_EQ(keys.keys, copies ? copyKeys : QList<Posted>());
        EXPECT_EQ(windows.activations, copies ? QList<RunningApplication>{editor()} : QList<RunningApplication>());
        EXPECT_TRUE(contextLines(capture).contains(c.line.arg(editorDescription())))
            << contextLines(capture).join(u'\n').toStdString();
        ASSERT_EQ(pasteboard.items().size(), 1);
        EXPECT_EQ(pasteboard.items().front().entries, mine.front().entries) << "the user's clipboard did not come back";
    }
}

// A dictation reads the selection up to three times (while the key is held, at its release and
// when its result is ready): it copies once, and in the application it copied from only.
TEST_F(DictationContextCollectorTest, TheReadsOfOneDictationShareOneCopy)
{
    for (const std::optional<QString> &selected : {std::optional(QStringLiteral("selected")), std::optional<QString>()}) {
        SCOPED_TRACE(selected.value_or(QStringLiteral("nothing selected")).toStdString());
        copies = 0;
        copyGives(selected);
        const auto copy = std::make_shared<CopiedSelection>();
        // The first two overlap: the second waits for the first's turn at the clipboard.
        QCoro::Task<std::optional<QString>> first = collector.selectedText(editor(), true, copy);
        QCoro::Task<std::optional<QString>> second = collector.selectedText(editor(), true, copy);
        EXPECT_EQ(testsupport::runTask(std::move(first)), selected);
        EXPECT_EQ(testsupport::runTask(std::move(second)), selected);
        EXPECT_EQ(testsupport::runTask(collector.selectedText(editor(), true, copy)), selected);
        EXPECT_EQ(copies, 1);

        RunningApplication other = editor();
        other.processIdentifier = managerPid;
        holders.primary = managerPid;
        libraries.libraries.insert(managerPid, libraries.libraries.value(editorPid));
        EXPECT_EQ(testsupport::runTask(collector.selectedText(other, true, copy)), std::nullopt);
        EXPECT_EQ(copies, 2);
    }
}

// Where the copy key may be more than a copy (input to a program running in a terminal panel, a
// mode switch, the copy of a region no longer shown), or nothing shows that it is not, no key is
// posted even though the application holds the primary selection: nothing is selected, and the
// clipboard is left alone. A copy the dictation already made there still answers its later reads.
TEST_F(DictationContextCollectorTest, NoCopyKeyWhereItMayBeMoreThanACopy)
{
    const auto application = [](const char *name, const char *windowClass) {
        RunningApplication result = editor();
        result.localizedName = QString::fromUtf8(name);
        result.bundleIdentifier = QString::fromUtf8(windowClass);
        return result;
    };
    const QStringList gtk{QStringLiteral("libgtk-3.so.0")};
    const struct
    {
        const char *label;
        RunningApplication target;
        std::optional<QStringList> libraries;
        QString reason;
    } cases[] = {
        {"a terminal panel", editor(), gtk + QStringList{QStringLiteral("libvte-2.91.so.0")}, QStringLiteral("hostsTerminal")},
        {"a modal editor", application("vim.gtk3", "Gvim"), gtk, QStringLiteral("modalEditor")},
        {"an editor that copies an inactive region", application("emacs-gtk", "Emacs"), gtk,
         QStringLiteral("copiesInactiveRegion")},
        {"no known toolkit", application("java", "jetbrains-idea"), QStringList{QStringLiteral("libjvm.so")},
         QStringLiteral("unknownToolkit")},
        {"libraries that cannot be read", editor(), std::nullopt, QStringLiteral("librariesUnreadable")},
    };
    const QList<InMemoryPasteboard::Item> mine{textItem(QStringLiteral("the user's clipboard"))};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        libraries.libraries.remove(editorPid);
        if (c.libraries)
            libraries.libraries.insert(editorPid, *c.libraries);
        pasteboard.setItems(mine);
        const int writes = pasteboard.writeCount();
        focusTextField(std::nullopt);
        copyGives(QStringLiteral("selected"));
        const LogCapture capture;
        EXPECT_EQ(selection(c.target), std::nullopt);
        EXPECT_TRUE(keys.keys.isEmpty());
        EXPECT_TRUE(windows.activations.isEmpty());
        EXPECT_EQ(pasteboard.writeCount(), writes);
        EXPECT_EQ(pasteboard.items().front().entries, mine.front().entries);
        const QString app = DictationContextApplicationInfo::describe(c.target);
        EXPECT_EQ(contextLines(capture).last(),
                  QStringLiteral("上下文信息---- selectedText source=copy app=%1 result=nil reason=%2").arg(app, c.reason));
    }

    // A terminal panel opened during a dictation that had copied a selection before.
    libraries.libraries.insert(editorPid, gtk);
    const auto copy = std::make_shared<CopiedSelection>();
    EXPECT_EQ(testsupport::runTask(collector.selectedText(editor(), true, copy)), QStringLiteral("selected"));
    libraries.libraries[editorPid].append(QStringLiteral("libvte-2.91.so.0"));
    EXPECT_EQ(testsupport::runTask(collector.selectedText(editor(), true, copy)), QStringLiteral("selected"));
    EXPECT_EQ(copies, 1);
}

// Ctrl+C would interrupt the program running in a terminal: only the terminal's own answer counts.
TEST_F(DictationContextCollectorTest, TerminalSelectionComesOnlyFromItsAnswerAndNeverFromACopy)
{
    RunningApplication terminal = editor();
    terminal.localizedName = QStringLiteral("kitty");
    terminal.bundleIdentifier = QStringLiteral("kitty");
    const struct
    {
        const char *label;
        std::optional<QString> accessibilitySelection;
        std::optional<QString> expected;
        QString line;
    } cases[] = {
        {"no answer", std::nullopt, std::nullopt, QStringLiteral("Skip selection probe for terminal-like app: kitty (kitty)")},
        {"its answer", QStringLiteral("ls -la"), QStringLiteral("ls -la"),
         QStringLiteral("上下文信息---- selectedText source=ax app=name=kitty bundleID=kitty pid=4242 chars=6")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        pasteboard.setItems({textItem(QStringLiteral("user's clipboard"))});
        const int writes = pasteboard.writeCount();
        focusTextField(c.accessibilitySelection);
        copyGives(QStringLiteral("copied"));
        const LogCapture capture;
        EXPECT_EQ(selection(terminal), c.expected);
        EXPECT_TRUE(keys.keys.isEmpty());
        EXPECT_TRUE(windows.activations.isEmpty());
        EXPECT_EQ(pasteboard.writeCount(), writes);
        EXPECT_EQ(contextLines(capture).last(), c.line);
    }
}

// The clipboard is never emptied for the copy (a clipboard manager would put something back), and
// is left alone unless something was copied.
TEST_F(DictationContextCollectorTest, CopyFallbackNeverEmptiesThePasteboardAndPutsEveryItemBack)
{
    const InMemoryPasteboard::Item rich{
        {{QStringLiteral("text/plain"), QByteArray("mine")}, {QStringLiteral("text/html"), QByteArray("<b>mine</b>")}}};
    const struct
    {
        const char *label;
        QList<InMemoryPasteboard::Item> before;
        std::optional<QString> copied;
    } cases[] = {
        {"copied over rich content", {rich}, QStringLiteral("selected")},
        {"nothing copied over rich content", {rich}, std::nullopt},
        {"copied over an empty pasteboard", {}, QStringLiteral("selected")},
        {"nothing copied over an empty pasteboard", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        pasteboard.setItems(c.before);
        const int changes = pasteboard.changeCount();
        copyGives(c.copied);
        const auto copy = keys.onKey;
        std::optional<int> itemsAtCopy;
        keys.onKey = [&](Key key, bool down) {
            if (key == Key::Insert && down)
                itemsAtCopy = pasteboard.itemCount();
            copy(key, down);
        };
        EXPECT_EQ(selection(), c.copied);
        EXPECT_EQ(itemsAtCopy, c.before.size());
        ASSERT_EQ(pasteboard.items().size(), c.before.size());
        if (!c.before.isEmpty()) {
            EXPECT_EQ(pasteboard.items().front().entries, rich.entries);
        }
        if (!c.copied) {
            EXPECT_EQ(pasteboard.changeCount(), changes) << "an untouched clipboard was written";
        }
    }
}

// The user's clipboard cannot be read in time to be put back (its holder is busy encoding a large
// picture, or hangs): no copy is made, and the clipboard stays with its holder.
TEST_F(DictationContextCollectorTest, NoCopyIsMadeWhileTheUsersClipboardCannotBeRead)
{
    pasteboard.setItems({textItem(QStringLiteral("mine"))});
    pasteboard.readLatency = std::chrono::hours(1);
    const int changes = pasteboard.changeCount();
    copyGives(QStringLiteral("selected"));
    const LogCapture capture;

    EXPECT_EQ(selection(), std::nullopt);

    EXPECT_TRUE(keys.keys.isEmpty());
    EXPECT_EQ(pasteboard.changeCount(), changes);
    EXPECT_TRUE(contextLines(capture).contains(QStringLiteral("上下文信息---- selectedText source=copy app=")
                                               + editorDescription() + QStringLiteral(" result=nil reason=clipboardUnread")))
        << contextLines(capture).join(u'\n').toStdString();
}

TEST_F(DictationContextCollectorTest, CopiesTakeTurnsSoTheUsersClipboardComesBack)
{
    const InMemoryPasteboard::Item mine = textItem(QStringLiteral("mine"));
    pasteboard.setItems({mine});
    copyGives(QStringLiteral("selected"));
    QCoro::Task<std::optional<QString>> first = collector.selectedText(editor(), true);
    QCoro::Task<std::optional<QString>> second = collector.selectedText(editor(), true);
    EXPECT_EQ(testsupport::runTask(std::move(first)), QStringLiteral("selected"));
    EXPECT_EQ(testsupport::runTask(std::move(second)), QStringLiteral("selected"));
    ASSERT_EQ(pasteboard.items().size(), 1);
    EXPECT_EQ(pasteboard.items().front().entries, mine.entries);
}

TEST_F(DictationContextCollectorTest, ACopyRightAfterAPasteGivesTheUserBackTheirOwnClipboard)
{
    const InMemoryPasteboard::Item mine{
        {{QStringLiteral("text/plain"), QByteArray("mine")}, {QStringLiteral("text/html"), QByteArray("<b>mine</b>")}}};
    pasteboard.setItems({mine});
    // The injector's restore, due a second after its paste, waits until the test lets it go.
    struct Restore
    {
        bool due = false;
        int waiting = 0;
    };
    auto restore = std::make_shared<Restore>();
    TextInjector injector(pasteboard, windows, keys,
                          {[restore](std::chrono::milliseconds duration, async::CancellationToken) -> QCoro::Task<void> {
                               if (duration < std::chrono::seconds(1))
                                   co_return;
                               ++restore->waiting;
                               while (!restore->due)
                                   co_await async::sleepFor(std::chrono::milliseconds(1));
                               --restore->waiting;
                           },
                           [](std::chrono::milliseconds) {}},
                          &collector);
    copyGives(QStringLiteral("selected"));
    const auto copy = keys.onKey;
    QStringList pasted;
    keys.onKey = [&](Key key, bool down) {
        if (key == Key::V && down)
            pasted.append(pasteboard.text().value_or(QString()));
        copy(key, down);
    };

    ASSERT_TRUE(testsupport::runTask(injector.inject(QStringLiteral("dictated"), editor())));
    EXPECT_EQ(pasted, QStringList{QStringLiteral("dictated")});
    EXPECT_EQ(pasteboard.text(), QStringLiteral("dictated")) << "the restore is still pending";

    EXPECT_EQ(selection(), QStringLiteral("selected"));
    ASSERT_EQ(pasteboard.items().size(), 1);
    EXPECT_EQ(pasteboard.items().front().entries, mine.entries) << "the dictated text is not the user's";

    ASSERT_EQ(restore->waiting, 1);
    restore->due = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return restore->waiting == 0; }));
    ASSERT_EQ(pasteboard.items().size(), 1);
    EXPECT_EQ(pasteboard.items().front().entries, mine.entries) << "the late restore changes nothing";
}

TEST_F(DictationContextCollectorTest, AnApplicationThatDoesNotAnswerHoldsACollectionForOneBudgetOnly)
{
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now;
    accessibility.hang = [&now](std::chrono::milliseconds limit) { now += limit; };
    DictationContextCollector hung({accessibility, pasteboard, holders, keys, windows, permissions, facts, libraries},
                                   settingsStore, nullptr, [&now] { return now; });
    focusTextField(QStringLiteral("never read"));
    copyGives(QStringLiteral("copied"));
    const auto start = now;

    EXPECT_FALSE(hung.hasTextInputFocus(editor()));
    EXPECT_EQ(hung.textCursorContext(editor()), std::nullopt);
    EXPECT_EQ(hung.activeWindowText(editor()), std::nullopt);
    EXPECT_FALSE(hung.isTerminalLikeApplication(editor()));
    // Accessibility could not answer: the copy still reads the selection.
    EXPECT_EQ(testsupport::runTask(hung.selectedText(editor(), true)), QStringLiteral("copied"));
    EXPECT_EQ(keys.keys, copyKeys);
    EXPECT_LE(now - start, BudgetedAccessibility::budget);

    // A later collection is given the whole budget again, and no more.
    const int callsBefore = accessibility.calls;
    now += BudgetedAccessibility::collectionGap + 1ms;
    const auto later = now;
    EXPECT_FALSE(hung.hasTextInputFocus(editor()));
    EXPECT_EQ(hung.activeWindowText(editor()), std::nullopt);
    EXPECT_GT(accessibility.calls, callsBefore);
    EXPECT_LE(now - later, BudgetedAccessibility::budget);
}

TEST_F(DictationContextCollectorTest, NoCopyWhenNotAllowedOrNoKeysCanBePosted)
{
    pasteboard.setItems({textItem(QStringLiteral("mine"))});
    copyGives(QStringLiteral("copied"));
    {
        const LogCapture capture;
        EXPECT_EQ(selection(editor(), false), std::nullopt);
        EXPECT_EQ(contextLines(capture).last(),
                  QStringLiteral("上下文信息---- selectedText unavailableWithoutFallback app=") + editorDescription());
    }
    keys.available = false;
    const LogCapture capture;
    EXPECT_EQ(selection(), std::nullopt);
    EXPECT_TRUE(contextLines(capture).contains(QStringLiteral("上下文信息---- captureSelectedTextBySimulatedCopy failed app=")
                                               + editorDescription() + QStringLiteral(" reason=noEventSource")));
    EXPECT_TRUE(keys.keys.isEmpty());
    EXPECT_TRUE(windows.activations.isEmpty());
    EXPECT_EQ(pasteboard.writeCount(), 0);
}

// Without trust only the copy is tried; without a target nothing can show that a copy came from
// it, so none is made.
TEST_F(DictationContextCollectorTest, WithoutTrustOnlyTheCopyIsTriedAndWithoutATargetNothing)
{
    const Element field = focusTextField(QStringLiteral("ax"));
    copyGives(QStringLiteral("copied"));
    permissions.accessibility = false;
    EXPECT_EQ(selection(), QStringLiteral("copied"));
    EXPECT_FALSE(accessibility.wasRead(field, Attribute::SelectedText));

    permissions.accessibility = true;
    keys.keys.clear();
    EXPECT_EQ(selection(std::nullopt), std::nullopt);
    EXPECT_TRUE(keys.keys.isEmpty());
}

TEST_F(DictationContextCollectorTest, CursorContextTakesUpTo2000UnitsOnEachSideWithoutSplittingACharacter)
{
    const QString ascii = QString(1000, u'a') + QString(2000, u'b') + QString(2000, u'c');
    const QString emojiFirst = QStringLiteral("😀") + QString(1999, u'a');
    const QString accentLast = QString(1999, u'a') + QStringLiteral("e\u0301") + QStringLiteral("z");
    const struct
    {
        const char *label;
        QString value;
        Accessibility::TextRange range;
        DictationTextCursorContext expected;
    } cases[] = {
        {"caret in a long value", ascii, {3000, 0}, {true, 3000, 0, std::nullopt, ascii.mid(1000, 2000), ascii.mid(3000)}},
        {"caret at the start", QStringLiteral("abc"), {0, 0}, {true, 0, 0, std::nullopt, std::nullopt, QStringLiteral("abc")}},
        {"caret at the end", QStringLiteral("abc"), {3, 0}, {true, 3, 0, std::nullopt, QStringLiteral("abc"), std::nullopt}},
        {"range clamped", QStringLiteral("abcd"), {-5, 10}, {true, 0, 4, QStringLiteral("abcd"), std::nullopt, std::nullopt}},
        {"emoji selected in UTF-16 units",
         QStringLiteral("a😀b"),
         {1, 2},
         {true, 1, 2, QStringLiteral("😀"), QStringLiteral("a"), QStringLiteral("b")}},
        {"cut inside a surrogate pair", emojiFirst, {2001, 0}, {true, 2001, 0, std::nullopt, QString(1999, u'a'), std::nullopt}},
        {"cut inside a combining sequence", accentLast, {0, 0}, {true, 0, 0, std::nullopt, std::nullopt, QString(1999, u'a')}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Node field = node(QStringLiteral("AXTextArea"), {{Attribute::Value, c.value}});
        field.selectedRange = c.range;
        focus(accessibility.add(field));
        EXPECT_EQ(collector.textCursorContext(editor()), c.expected);
    }
}

TEST_F(DictationContextCollectorTest, CursorContextLogsWhatItRead)
{
    Node field = node(QStringLiteral("AXTextField"), {{Attribute::Value, QStringLiteral("héllo wörld")}});
    field.selectedRange = Accessibility::TextRange{6, 5};
    field.editable = true;
    field.valueSettable = true;
    field.selectedRangeSettable = true;
    focus(accessibility.add(field));
    const LogCapture capture;
    ASSERT_TRUE(collector.textCursorContext(editor()));
    const QString description = QStringLiteral("role=AXTextField subrole=nil editable=true textual=true hasValue=true "
                                               "valueSettable=true hasSelectedRange=true selectedRangeSettable=true "
                                               "hasSelectedText=false");
    EXPECT_EQ(
        contextLines(capture).mid(1),
        (QStringList{QStringLiteral("上下文信息---- textCursorContext inspect app=%1 %2").arg(editorDescription(), description),
                     QStringLiteral("上下文信息---- textCursorContext app=%1 range=6,5 fullChars=11 selectedChars=5 "
                                    "beforeChars=6 afterChars=0 %2")
                         .arg(editorDescription(), description)}));
}

TEST_F(DictationContextCollectorTest, CursorContextIsAbsentWithoutAReadableTextInput)
{
    const struct
    {
        const char *label;
        std::optional<Node> focused;
        QString reason;
    } cases[] = {
        {"no focused element", std::nullopt, QStringLiteral("noFocusedElement")},
        {"a button", node(QStringLiteral("AXButton"), {{Attribute::Title, QStringLiteral("OK")}}),
         QStringLiteral("notTextualElement")},
        {"no value", node(QStringLiteral("AXTextField")), QStringLiteral("noValue")},
        {"no selected range", node(QStringLiteral("AXTextField"), {{Attribute::Value, QStringLiteral("x")}}),
         QStringLiteral("noSelectedRange")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        accessibility.desktopFocus.reset();
        accessibility.applicationFocus.clear();
        if (c.focused)
            focus(accessibility.add(*c.focused));
        const LogCapture capture;
        EXPECT_EQ(collector.textCursorContext(editor()), std::nullopt);
        EXPECT_TRUE(contextLines(capture).last().startsWith(QStringLiteral("上下文信息---- textCursorContext app=")
                                                            + editorDescription() + QStringLiteral(" result=nil reason=")
                                                            + c.reason));
    }
    const LogCapture capture;
    permissions.accessibility = false;
    EXPECT_EQ(collector.textCursorContext(editor()), std::nullopt);
    EXPECT_EQ(collector.textCursorContext(std::nullopt), std::nullopt);
    EXPECT_TRUE(contextLines(capture).isEmpty());
}

TEST_F(DictationContextCollectorTest, TextInputFocusFollowsTheTextualRules)
{
    const auto with = [](Node n, auto change) {
        change(n);
        return n;
    };
    const struct
    {
        const char *label;
        Node focused;
        bool expected;
    } cases[] = {
        {"a text field", node(QStringLiteral("AXTextField")), true},
        {"a combo box", node(QStringLiteral("AXComboBox")), true},
        {"a password field", node(QStringLiteral("AXTextField"), {{Attribute::Subrole, Accessibility::secureTextFieldSubrole}}),
         true},
        {"an editable button", with(node(QStringLiteral("AXButton")), [](Node &n) { n.editable = true; }), true},
        {"a settable text value",
         with(node(QStringLiteral("AXCell"), {{Attribute::Value, QStringLiteral("x")}}), [](Node &n) { n.valueSettable = true; }),
         true},
        {"a settable number",
         with(node(QStringLiteral("AXSlider"), {{Attribute::Value, 3.0}}), [](Node &n) { n.valueSettable = true; }), false},
        {"a fixed text value", node(QStringLiteral("AXCell"), {{Attribute::Value, QStringLiteral("x")}}), false},
        {"a button", node(QStringLiteral("AXButton")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        focus(accessibility.add(c.focused));
        EXPECT_EQ(collector.hasTextInputFocus(editor()), c.expected);
    }
}

TEST_F(DictationContextCollectorTest, AnElementFocusedInAnotherApplicationIsNeverTheTargets)
{
    Node foreign = node(QStringLiteral("AXTextField"));
    foreign.processIdentifier = 77;
    accessibility.desktopFocus = accessibility.add(foreign);
    accessibility.applicationFocus.insert(editorPid, accessibility.add(node(QStringLiteral("AXButton"))));
    const LogCapture capture;
    EXPECT_FALSE(collector.hasTextInputFocus(editor()));
    const QString app = editorDescription();
    EXPECT_EQ(
        contextLines(capture),
        (QStringList{QStringLiteral("上下文信息---- systemWideFocusedElement app=%1 ownerPID=77 matchesTarget=false "
                                    "role=AXTextField subrole=nil")
                         .arg(app),
                     QStringLiteral("上下文信息---- appFocusedElement app=%1 ownerPID=4242 role=AXButton subrole=nil").arg(app),
                     QStringLiteral("上下文信息---- hasTextInputFocus app=%1 result=false").arg(app)}));
}

TEST_F(DictationContextCollectorTest, PasswordFieldsAreNeverRead)
{
    const Element window = accessibility.add(node(QStringLiteral("AXWindow")));
    Node password = node(QStringLiteral("AXTextField"),
                         {{Attribute::Subrole, Accessibility::secureTextFieldSubrole},
                          {Attribute::Title, QStringLiteral("Password")},
                          {Attribute::Value, QStringLiteral("hunter2")},
                          {Attribute::SelectedText, QStringLiteral("hunter2")}});
    password.selectedRange = Accessibility::TextRange{0, 7};
    const Element field = accessibility.addChild(window, password);
    accessibility.windows.insert(editorPid, window);
    focus(field);
    copyGives(QStringLiteral("hunter2"));

    EXPECT_TRUE(collector.hasTextInputFocus(editor()));
    EXPECT_EQ(selection(), std::nullopt);
    EXPECT_EQ(collector.textCursorContext(editor()), std::nullopt);
    EXPECT_EQ(collector.activeWindowText(editor()), QStringLiteral("Password"));
    EXPECT_TRUE(keys.keys.isEmpty());
    EXPECT_FALSE(accessibility.wasRead(field, Attribute::Value));
    EXPECT_FALSE(accessibility.wasRead(field, Attribute::SelectedText));
}

TEST_F(DictationContextCollectorTest, ConcealedContentIsNeverRead)
{
    const InMemoryPasteboard::Item hint{{{QStringLiteral("x-kde-passwordManagerHint"), QByteArray("secret")}}};
    QList<InMemoryPasteboard::Item> concealed{textItem(QStringLiteral("s3cret"))};
    concealed.front().entries.append(hint.entries);
    pasteboard.setItems(concealed);
    EXPECT_EQ(clipboardText(), std::nullopt);

    // A copy that lands a secret gives nothing, and the user's own secret goes back.
    copyGives(QStringLiteral("t0ken"), {hint});
    EXPECT_EQ(selection(), std::nullopt);
    EXPECT_EQ(pasteboard.items().front().entries, concealed.front().entries);
}

TEST_F(DictationContextCollectorTest, PrivacyModeReadsNoText)
{
    const Element window = accessibility.add(node(QStringLiteral("AXWindow"), {{Attribute::Title, QStringLiteral("notes")}}));
    Node field = node(QStringLiteral("AXTextField"),
                      {{Attribute::Value, QStringLiteral("private")}, {Attribute::SelectedText, QStringLiteral("private")}});
    field.selectedRange = Accessibility::TextRange{0, 7};
    focus(accessibility.addChild(window, field));
    accessibility.windows.insert(editorPid, window);
    windows.titles.insert(editorPid, QStringLiteral("notes"));
    pasteboard.setItems({textItem(QStringLiteral("clipboard"))});
    copyGives(QStringLiteral("copied"));
    change([](VozoZovurido &record) { record.privacyModeEnabled = true; });

    const LogCapture capture;
    EXPECT_EQ(selection(), std::nullopt);
    EXPECT_EQ(collector.textCursorContext(editor()), std::nullopt);
    EXPECT_EQ(clipboardText(), std::nullopt);
    EXPECT_EQ(collector.activeWindowText(editor()), std::nullopt);
    EXPECT_EQ(collector.windowTitle(editor()), std::nullopt);
    EXPECT_TRUE(accessibility.reads.isEmpty());
    EXPECT_TRUE(keys.keys.isEmpty());
    EXPECT_EQ(windows.titleReads, 0);
    // Each refusal names the operation, in its text and as the logging function.
    const QRegularExpression refusal(QStringLiteral(
        "^\\[DictationContextCollector\\.(\\w+)\\(\\):\\d+\\] 上下文信息---- (\\w+)( app=.*)? result=nil reason=privacyMode$"));
    const QStringList lines = capture.messages(QStringLiteral("com.kesto.agent.dictation.context"));
    EXPECT_EQ(lines.size(), 5);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = refusal.match(line);
        EXPECT_TRUE(match.hasMatch() && match.captured(1) == match.captured(2)) << line.toStdString();
    }
    // Whether to type or show the result still depends on the focus.
    EXPECT_TRUE(collector.hasTextInputFocus(editor()));
}

TEST_F(DictationContextCollectorTest, ClipboardTextIsTrimmedAndBlankIsAbsent)
{
    using std::chrono::milliseconds;
    const struct
    {
        QList<InMemoryPasteboard::Item> items;
        milliseconds latency;
        std::optional<QString> expected;
        QString line;
    } cases[] = {
        {{textItem(QStringLiteral("  word\n"))},
         milliseconds(0),
         QStringLiteral("word"),
         QStringLiteral("clipboardText chars=4")},
        {{textItem(QStringLiteral(" \n\t"))}, milliseconds(0), std::nullopt, QStringLiteral("clipboardText chars=0")},
        {{textItem(QStringLiteral("你好"))}, milliseconds(20), QStringLiteral("你好"), QStringLiteral("clipboardText chars=2")},
        {{}, milliseconds(0), std::nullopt, QStringLiteral("clipboardText chars=0")},
        // Its holder does not answer in time (a program that hangs): nothing, without waiting on.
        {{textItem(QStringLiteral("late"))},
         std::chrono::hours(1),
         std::nullopt,
         QStringLiteral("clipboardText result=nil reason=unanswered")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        pasteboard.setItems(c.items);
        pasteboard.readLatency = c.latency;
        const LogCapture capture;
        EXPECT_EQ(clipboardText(), c.expected);
        EXPECT_EQ(contextLines(capture), QStringList{QStringLiteral("上下文信息---- ") + c.line});
    }
}
