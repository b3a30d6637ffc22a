#include "ui/overlays/HandsFreeResultToastContent.h"
#include "ui/overlays/HandsFreeToastButton.h"
#include "ui/overlays/HandsFreeToastContent.h"
#include "ui/overlays/HandsFreeToastLabel.h"
#include "ui/overlays/TemplateIcon.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(HandsFreeToastLabelTest, WrapsIntoAtMostItsLineLimitAndEndsACutTextWithAnEllipsis)
{
    const QFont font;
    const qreal width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("abcdefghij"));
    struct Case
    {
        const char *name;
        QString text;
        int lineLimit;
        QStringList lines;
    };
    const Case cases[] = {
        {"fits", QStringLiteral("abc"), 1, {QStringLiteral("abc")}},
        {"line breaks kept", QStringLiteral("a\nb\nc"), 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"cut at a line break", QStringLiteral("a\nb\nc"), 2, {QStringLiteral("a"), QStringLiteral("b\u2026")}},
        {"empty", QString(), 1, {QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HandsFreeToastLabel::lines(c.text, font, width, c.lineLimit), c.lines);
    }

    const QString word = QStringLiteral("abcdefghijabcdefghijabcdefghij");
    const QStringList wrapped = HandsFreeToastLabel::lines(word, font, width, 0);
    EXPECT_GE(wrapped.size(), 3) << "a word longer than the width breaks anywhere";
    EXPECT_EQ(wrapped.join(QString()), word);
    const QStringList cut = HandsFreeToastLabel::lines(word, font, width, 2);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut.last().endsWith(QStringLiteral("\u2026")));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(cut.last()), width);
}

TEST(HandsFreeToastLabelTest, ItsHeightFollowsItsWidth)
{
    HandsFreeToastLabel label(QStringLiteral("one two three four five six seven eight nine ten"), QFont(), Qt::white, 6);
    const int wide = label.heightForWidth(1000);
    EXPECT_EQ(wide, label.sizeHint().height());
    EXPECT_GT(label.heightForWidth(60), wide);
}

TEST(HandsFreeToastCardsTest, HoveringAButtonChangesItsState)
{
    HandsFreeToastContent compact(
        QStringLiteral("Title"), QStringLiteral("Text"), [] {}, [] {}, true);
    HandsFreeResultToastContent result(
        QStringLiteral("Title"), QStringLiteral("Text"), [] {}, [] {}, QStringLiteral("Sub"));
    struct Case
    {
        const char *name;
        QAbstractButton *button;
        std::function<bool()> hovering;
    };
    const Case cases[] = {
        {"compact copy", compact.copyButton(), [&] { return compact.isHoveringCopy(); }},
        {"compact close", compact.closeButton(), [&] { return compact.isHoveringClose(); }},
        {"result copy", result.copyButton(), [&] { return result.isHoveringCopy(); }},
        {"result close", result.closeButton(), [&] { return result.isHoveringClose(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.hovering());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(c.button, &enter);
        EXPECT_TRUE(c.hovering());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(c.button, &leave);
        EXPECT_FALSE(c.hovering());
    }
}

TEST(HandsFreeToastCardsTest, TheCompactCardCanGoWithoutItsCopyButton)
{
    const HandsFreeToastContent card(
        QStringLiteral("Title"), QStringLiteral("Text"), [] {}, [] {}, false);
    EXPECT_EQ(card.copyButton(), nullptr);
    EXPECT_FALSE(card.isHoveringCopy());
}

TEST(TemplateIconTest, FindsAnIconByItsNameWithOrWithoutItsExtension)
{
    // home_logo.png is one of the program's shared images.
    EXPECT_TRUE(templateIcon(QStringLiteral("home_logo")));
    EXPECT_TRUE(templateIcon(QStringLiteral("home_logo.png")));
    EXPECT_FALSE(templateIcon(QStringLiteral("no_such_icon")));
}

} // namespace
