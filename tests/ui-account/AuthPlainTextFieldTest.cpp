#include "ui/account/AuthPlainTextField.h"

#include "ui/widgets/ViewStyle.h"

#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A field the way the login gate uses it, with the submit action counted, shown in a window.
class AuthPlainTextFieldTest : public ::testing::Test
{
protected:
    AuthPlainTextFieldTest()
        : field(QStringLiteral("请输入手机号"), 14, viewstyle::grey(0.12), [this] { ++submits; })
    {
        field.resize(300, 40);
        field.show();
        field.setFocus();
    }

    void compose(const QString &preedit, const QString &commit = {})
    {
        QInputMethodEvent event(preedit, {});
        if (!commit.isNull())
            event.setCommitString(commit);
        QApplication::sendEvent(&field, &event);
    }

    int submits = 0;
    AuthPlainTextField field;
};

} // namespace

TEST_F(AuthPlainTextFieldTest, TypedKeysArePublishedAtOnceWithoutComposing)
{
    QSignalSpy edited(&field, &AuthPlainTextField::edited);
    QSignalSpy composing(&field, &AuthPlainTextField::isComposingChanged);
    QTest::keyClicks(&field, QStringLiteral("138"));
    ASSERT_EQ(edited.size(), 3);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(edited.at(2).at(0).toString(), QStringLiteral("138"));
    EXPECT_FALSE(field.isComposing());
    EXPECT_TRUE(composing.isEmpty());
}

TEST_F(AuthPlainTextFieldTest, ACompositionIsPublishedAndTheOwnersTextWaitsUntilItIsCommitted)
{
    QTest::keyClicks(&field, QStringLiteral("12"));
    QSignalSpy edited(&field, &AuthPlainTextField::edited);
    QSignalSpy composing(&field, &AuthPlainTextField::isComposingChanged);

    compose(QStringLiteral("ni"));
    EXPECT_TRUE(field.isComposing());
    EXPECT_EQ(field.preeditText(), QStringLiteral("ni"));
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("12")) << "the committed text, without the preedit";
    ASSERT_EQ(composing.size(), 1);
    EXPECT_TRUE(composing.at(0).at(0).toBool());

    // The owner filters and writes back while the input method composes: the field is not touched.
    field.setBoundText(QStringLiteral("1"));
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    EXPECT_EQ(field.preeditText(), QStringLiteral("ni"));
    compose(QStringLiteral("nih"));
    EXPECT_EQ(composing.size(), 1) << "still composing: no new composing signal";

    compose(QString(), QStringLiteral("你好"));
    EXPECT_FALSE(field.isComposing());
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("12你好"));
    ASSERT_EQ(composing.size(), 2);
    EXPECT_FALSE(composing.at(1).at(0).toBool());

    // Now the owner's answer to the committed text applies.
    field.setBoundText(QStringLiteral("12"));
    EXPECT_EQ(field.text(), QStringLiteral("12"));
}

TEST_F(AuthPlainTextFieldTest, ACancelledCompositionEndsComposingAndLeavesTheText)
{
    QTest::keyClicks(&field, QStringLiteral("5"));
    compose(QStringLiteral("w"));
    ASSERT_TRUE(field.isComposing());
    compose(QString());
    EXPECT_FALSE(field.isComposing());
    EXPECT_EQ(field.text(), QStringLiteral("5"));
}

TEST_F(AuthPlainTextFieldTest, ReturnRunsTheSubmitActionOnceAndInsertsNothing)
{
    QTest::keyClicks(&field, QStringLiteral("42"));
    QSignalSpy edited(&field, &AuthPlainTextField::edited);
    QSignalSpy returnPressed(&field, &QLineEdit::returnPressed);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    QTest::keyClick(&field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(field.text(), QStringLiteral("42"));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_TRUE(returnPressed.isEmpty()) << "nothing else reacts to Return";
}

TEST_F(AuthPlainTextFieldTest, TheOwnersEqualTextLeavesTheCaretAndADifferentOneReplacesTheText)
{
    QTest::keyClicks(&field, QStringLiteral("13800"));
    field.setCursorPosition(2);
    field.setBoundText(QStringLiteral("13800"));
    EXPECT_EQ(field.cursorPosition(), 2);
    field.setBoundText(QStringLiteral("138"));
    EXPECT_EQ(field.text(), QStringLiteral("138"));
}

TEST_F(AuthPlainTextFieldTest, LosingFocusPublishesTheTextAndEndsComposing)
{
    QLineEdit other;
    other.show();
    QTest::keyClicks(&field, QStringLiteral("7"));
    compose(QStringLiteral("ba"));
    QSignalSpy edited(&field, &AuthPlainTextField::edited);
    QSignalSpy composing(&field, &AuthPlainTextField::isComposingChanged);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &focusOut);
    EXPECT_FALSE(field.isComposing());
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("7"));
    ASSERT_EQ(composing.size(), 1);
}

TEST_F(AuthPlainTextFieldTest, DrawsNoFrameOrBackgroundAndUsesTheGivenTypeAndColours)
{
    EXPECT_FALSE(field.hasFrame());
    EXPECT_EQ(field.palette().color(QPalette::Base).alpha(), 0);
    EXPECT_EQ(field.palette().color(QPalette::PlaceholderText), viewstyle::grey(0.62));
    EXPECT_EQ(field.palette().color(QPalette::Text), viewstyle::grey(0.12));
    EXPECT_EQ(field.font().pixelSize(), 14);
    EXPECT_EQ(field.placeholderText(), QStringLiteral("请输入手机号"));
    field.setFontSize(16);
    field.setTextColor(Qt::red);
    EXPECT_EQ(field.font().pixelSize(), 16);
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::red));
}
