#include "ui/widgets/RodaMultilineTextView.h"

#include "tests/support/RunTask.h"

#include "ui/widgets/PassthroughTextField.h"
#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The editor in an active window, next to a line edit to move focus to.
class RodaMultilineTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override { show(RodaMultilineTextView::Configuration{.placeholder = QStringLiteral("写点什么")}); }

    void show(RodaMultilineTextView::Configuration configuration, const QString &text = {})
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        view = new RodaMultilineTextView(std::move(configuration), text);
        other = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(other);
        window->resize(320, 200);
        other->setFocus(); // the editor starts without focus
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::waitLimitMs));
        ASSERT_TRUE(testsupport::waitFor([this] { return other->hasFocus(); }));
    }

    PlaceholderAwareTextView *textView() const { return view->container()->textView(); }
    bool placeholderShown() const { return !view->container()->placeholderLabel()->isHidden(); }

    void focusEditor() const { focus(textView()); }
    void focusElsewhere() const { focus(other); }
    static void focus(QWidget *widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(testsupport::waitFor([widget] { return widget->hasFocus(); }));
    }

    // One step of an input method: `preedit` shown at the caret, `commit` inserted before it.
    void compose(const QString &preedit, const QString &commit = {}) const
    {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(textView(), &event);
    }

    std::unique_ptr<QWidget> window;
    RodaMultilineTextView *view = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace

TEST_F(RodaMultilineTextViewTest, ThePlaceholderLeavesOnFocusAndComesBackWhenTheTypedTextIsDeleted)
{
    QSignalSpy edits(view, &RodaMultilineTextView::textChanged);
    EXPECT_TRUE(placeholderShown());

    focusEditor();
    EXPECT_FALSE(placeholderShown()) << "hidden as soon as the editor has focus";
    QTest::keyClick(textView(), Qt::Key_A);
    EXPECT_FALSE(placeholderShown());
    EXPECT_EQ(view->text(), QStringLiteral("a"));
    QTest::keyClick(textView(), Qt::Key_Backspace);
    EXPECT_TRUE(textView()->hasFocus());
    EXPECT_TRUE(placeholderShown()) << "back while the editor keeps focus";
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits.at(1).at(0).toString(), QString());

    focusElsewhere();
    EXPECT_TRUE(placeholderShown());
    view->setText(QStringLiteral("已有内容"));
    EXPECT_FALSE(placeholderShown());
    EXPECT_EQ(edits.size(), 2) << "the owner's own text is not announced back";
}

TEST_F(RodaMultilineTextViewTest, ACompositionInAnEmptyEditorHidesThePlaceholderUntilItIsCancelled)
{
    QSignalSpy edits(view, &RodaMultilineTextView::textChanged);
    focusEditor();
    compose(QStringLiteral("ni"));
    EXPECT_TRUE(textView()->hasMarkedText());
    EXPECT_TRUE(view->container()->isComposing());
    EXPECT_FALSE(placeholderShown());

    compose(QString());
    EXPECT_FALSE(textView()->hasMarkedText());
    EXPECT_FALSE(view->container()->isComposing());
    EXPECT_TRUE(placeholderShown()) << "the cancelled composition leaves the editor empty";
    EXPECT_TRUE(edits.isEmpty());

    compose(QStringLiteral("ni"));
    compose(QString(), QStringLiteral("你"));
    EXPECT_FALSE(placeholderShown());
    EXPECT_EQ(view->text(), QStringLiteral("你"));
}

TEST_F(RodaMultilineTextViewTest, AnEmptyInputMethodEventWithoutACompositionKeepsThePlaceholderAwayWhileEditing)
{
    // Input methods send these to move the caret or on focus; they end no composition.
    focusEditor();
    compose(QString());
    EXPECT_FALSE(placeholderShown());
}

TEST_F(RodaMultilineTextViewTest, APlaceholderOfOnlyWhiteSpaceIsNeverShown)
{
    for (const QString &blank : {QStringLiteral("   "), QStringLiteral(" \n\t ")}) {
        SCOPED_TRACE(blank.toStdString());
        show(RodaMultilineTextView::Configuration{.placeholder = blank});
        EXPECT_FALSE(placeholderShown());
        focusEditor();
        QTest::keyClick(textView(), Qt::Key_A);
        QTest::keyClick(textView(), Qt::Key_Backspace);
        EXPECT_FALSE(placeholderShown());
        focusElsewhere();
        EXPECT_FALSE(placeholderShown());
    }
}

TEST_F(RodaMultilineTextViewTest, TheOwnersTextWaitsWhileAnInputMethodComposes)
{
    view->setText(QStringLiteral("ab"));
    focusEditor();
    textView()->moveCursor(QTextCursor::End);
    QSignalSpy edits(view, &RodaMultilineTextView::textChanged);
    compose(QStringLiteral("ni"));

    view->setText(QStringLiteral("xyz"));
    EXPECT_EQ(textView()->toPlainText(), QStringLiteral("ab"));
    EXPECT_TRUE(textView()->hasMarkedText()) << "the composition goes on";

    compose(QString(), QStringLiteral("你"));
    EXPECT_EQ(view->text(), QStringLiteral("ab你")) << "the committed text replaces the owner's";
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("ab你"));

    view->setText(QStringLiteral("xyz"));
    EXPECT_EQ(textView()->toPlainText(), QStringLiteral("xyz"));
}

TEST_F(RodaMultilineTextViewTest, TheOwnersTextKeepsTheSelectionAsFarAsTheNewTextReaches)
{
    struct Case
    {
        const char *name;
        int location;
        int length;
        QString replacement;
        int newLocation;
        int newLength;
    };
    const QString ten = QStringLiteral("0123456789");
    for (const Case &c :
         {Case{"past the end", 8, 2, QStringLiteral("abcde"), 5, 0}, Case{"cut short", 3, 5, QStringLiteral("abcde"), 3, 2},
          Case{"inside", 2, 3, QStringLiteral("abcdefgh"), 2, 3}, Case{"emptied", 4, 0, QString(), 0, 0},
          Case{"wide characters count twice", 9, 1, QStringLiteral("好😀"), 3, 0}}) {
        SCOPED_TRACE(c.name);
        view->setText(ten);
        QTextCursor selection = textView()->textCursor();
        selection.setPosition(c.location);
        selection.setPosition(c.location + c.length, QTextCursor::KeepAnchor);
        textView()->setTextCursor(selection);

        view->setText(c.replacement);
        EXPECT_EQ(textView()->toPlainText(), c.replacement);
        EXPECT_EQ(textView()->textCursor().selectionStart(), c.newLocation);
        EXPECT_EQ(textView()->textCursor().selectionEnd() - textView()->textCursor().selectionStart(), c.newLength);
    }
}

TEST_F(RodaMultilineTextViewTest, TheFocusCallbackRunsOnceEachTimeTheEditorGainsFocus)
{
    int calls = 0;
    RodaMultilineTextView::Configuration configuration = view->configuration();
    configuration.onFocusGained = [&calls] { ++calls; };
    view->setConfiguration(configuration);

    focusEditor();
    EXPECT_EQ(calls, 1);
    view->setConfiguration(configuration);
    view->setText(QStringLiteral("更新"));
    view->setConfiguration(configuration);
    EXPECT_EQ(calls, 1) << "updates do not count as focus";

    // Another window taking over and giving back the focus leaves the editor focused in its own.
    QWidget otherWindow;
    otherWindow.show();
    otherWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow, testsupport::waitLimitMs));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::waitLimitMs));
    ASSERT_TRUE(textView()->hasFocus());
    EXPECT_EQ(calls, 1);

    focusElsewhere();
    focusEditor();
    EXPECT_EQ(calls, 2);
}

TEST_F(RodaMultilineTextViewTest, TheContentHeightFollowsTheTextAndIgnoresHalfAPoint)
{
    QSignalSpy heights(view, &RodaMultilineTextView::contentHeightChanged);
    ASSERT_TRUE(testsupport::waitFor([&] { return view->contentHeight() > 0; }));
    const qreal oneLine = view->contentHeight();
    view->setText(QStringLiteral("一\n二\n三"));
    ASSERT_TRUE(testsupport::waitFor([&] { return view->contentHeight() > oneLine; }));
    const qreal threeLines = view->contentHeight();
    EXPECT_EQ(heights.last().at(0).toReal(), threeLines);
    EXPECT_EQ(threeLines, std::ceil(threeLines)) << "whole points";

    struct Case
    {
        const char *name;
        qreal ownersValue;
        std::optional<qreal> ownersValueBeforeTheWrite;
        bool written;
    };
    for (const Case &c : {Case{"within half a point", threeLines + 0.4, std::nullopt, false},
                          Case{"below by more", threeLines - 0.6, std::nullopt, true},
                          Case{"set right by the owner before the write", threeLines + 3, threeLines, false}}) {
        SCOPED_TRACE(c.name);
        heights.clear();
        view->setContentHeight(c.ownersValue);
        view->setText(view->text()); // an update measures again
        if (c.ownersValueBeforeTheWrite)
            view->setContentHeight(*c.ownersValueBeforeTheWrite);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(heights.size(), c.written ? 1 : 0);
        EXPECT_EQ(view->contentHeight(), c.written ? threeLines : c.ownersValueBeforeTheWrite.value_or(c.ownersValue));
    }
}

TEST_F(RodaMultilineTextViewTest, ALineSpacingReachesEveryParagraphAndZeroLeavesTheTextAsItIs)
{
    RodaMultilineTextView::Configuration spaced{.placeholder = QStringLiteral("写点什么"), .lineSpacing = 6};
    show(spaced);
    EXPECT_EQ(textView()->document()->firstBlock().blockFormat().lineHeight(), 6) << "the empty editor's paragraph too";
    view->setText(QStringLiteral("一\n二"));
    for (QTextBlock block = textView()->document()->firstBlock(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeight(), 6);
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    }

    RodaMultilineTextView::Configuration unspaced = spaced;
    unspaced.lineSpacing = 0;
    unspaced.font = viewstyle::systemFont(20);
    view->setConfiguration(unspaced);
    for (QTextBlock block = textView()->document()->firstBlock(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().lineHeight(), 6) << "the paragraphs keep their spacing";
    EXPECT_EQ(textView()->currentCharFormat().font().pixelSize(), 20) << "text typed next takes the new font";
}

TEST_F(RodaMultilineTextViewTest, UndoTakesBackTypingButNotTheStyleOfTheOwnersText)
{
    RodaMultilineTextView::Configuration configuration{.lineSpacing = 6};
    show(configuration, QStringLiteral("一"));
    configuration.textContainerInset = QSizeF(8, 10);
    view->setConfiguration(configuration);
    focusEditor();
    textView()->moveCursor(QTextCursor::End);
    QTest::keyClick(textView(), Qt::Key_X);
    textView()->undo();
    textView()->undo();
    EXPECT_EQ(textView()->toPlainText(), QStringLiteral("一"));
    EXPECT_EQ(textView()->document()->firstBlock().blockFormat().lineHeight(), 6);
    EXPECT_EQ(textView()->document()->rootFrame()->frameFormat().leftMargin(), 8);
    EXPECT_EQ(textView()->document()->rootFrame()->frameFormat().topMargin(), 10);
    EXPECT_EQ(view->text(), QStringLiteral("一"));
}

TEST_F(RodaMultilineTextViewTest, AClickOnThePlaceholderPlacesTheCaretInTheEditorBeneath)
{
    const QWidget *label = view->container()->placeholderLabel();
    ASSERT_TRUE(placeholderShown());
    const QPoint onLabel = label->mapTo(window.get(), label->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onLabel);
    ASSERT_TRUE(testsupport::waitFor([&] { return textView()->hasFocus(); }));
    EXPECT_EQ(textView()->textCursor().position(), 0);
    EXPECT_FALSE(placeholderShown());
}
