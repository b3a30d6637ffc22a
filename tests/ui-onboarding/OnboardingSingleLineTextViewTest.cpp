#include "ui/onboarding/OnboardingSingleLineTextView.h"
#include "tests/support/WaitLimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

void compose(QLineEdit &editor, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent event(preedit, {});
    if (!commit.isEmpty())
        event.setCommitString(commit);
    QApplication::sendEvent(&editor, &event);
}

} // namespace

TEST(OnboardingSingleLineTextViewTest, CompositionHidesThePlaceholderAndKeepsWhatIsComposed)
{
    OnboardingSingleLineTextView view(QStringLiteral("Hold Right Ctrl to speak"));
    view.resize(300, 24);
    view.show();
    QSignalSpy edits(&view, &OnboardingSingleLineTextView::textEdited);
    EXPECT_TRUE(view.isPlaceholderVisible());

    compose(view.editor(), QStringLiteral("ni"));
    EXPECT_TRUE(view.isComposing());
    EXPECT_FALSE(view.isPlaceholderVisible());
    view.setText(QStringLiteral("from outside")); // not while composing
    EXPECT_EQ(view.text(), QString());
    compose(view.editor(), QString()); // cancelled
    EXPECT_FALSE(view.isComposing());
    EXPECT_TRUE(view.isPlaceholderVisible());

    compose(view.editor(), QStringLiteral("ni"));
    compose(view.editor(), QString(), QStringLiteral("你"));
    EXPECT_EQ(view.text(), QStringLiteral("你"));
    EXPECT_FALSE(view.isPlaceholderVisible());
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("你"));
    view.setText(QStringLiteral("from outside")); // applies once composing has ended
    EXPECT_EQ(view.text(), QStringLiteral("from outside"));
}

TEST(OnboardingSingleLineTextViewTest, ReturnInsertsNothingAndABlankPlaceholderNeverShows)
{
    OnboardingSingleLineTextView view(QStringLiteral("   "));
    view.show();
    EXPECT_FALSE(view.isPlaceholderVisible());
    QTest::keyClicks(&view.editor(), QStringLiteral("hi"));
    QTest::keyClick(&view.editor(), Qt::Key_Return);
    QTest::keyClick(&view.editor(), Qt::Key_Enter);
    EXPECT_EQ(view.text(), QStringLiteral("hi"));
}

TEST(OnboardingSingleLineTextViewTest, FocusAskedForBeforeTheFieldIsShownArrivesWhenItIs)
{
    QWidget window;
    auto *view = new OnboardingSingleLineTextView(QStringLiteral("placeholder"), &window);
    QSignalSpy focus(view, &OnboardingSingleLineTextView::focusChanged);
    view->setFocused(true);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->editor().hasFocus(); }, testsupport::waitLimitMs));
    view->setFocused(false);
    EXPECT_FALSE(view->editor().hasFocus());
    EXPECT_FALSE(focus.isEmpty());
}
