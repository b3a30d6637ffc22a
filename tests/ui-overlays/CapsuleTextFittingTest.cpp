#include "ui/overlays/CapsuleTextFitting.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

qreal advance(const QString &text)
{
    return QFontMetricsF(capsuleTextFont()).horizontalAdvance(text);
}

// The longest tail found by trying every start from the front, for texts of single-unit
// characters.
QString longestFittingTail(const QString &text, qreal maxWidth)
{
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (advance(text.mid(start)) <= maxWidth)
            return text.mid(start).trimmed();
    }
    return text.right(1);
}

TEST(CapsuleTextFittingTest, MeasuresOneLineRoundedUpToAWholePoint)
{
    EXPECT_EQ(measuredCapsuleTextWidth(QString()), 0);
    for (const QString &text : {QStringLiteral("i"), QStringLiteral("Hello, world"), QStringLiteral("正在聆听你说的话")}) {
        SCOPED_TRACE(text.toStdString());
        const qreal width = measuredCapsuleTextWidth(text);
        EXPECT_EQ(width, std::ceil(width));
        EXPECT_GE(width, advance(text));
        EXPECT_LT(width, advance(text) + 1);
    }
}

TEST(CapsuleTextFittingTest, KeepsATextThatFitsTrimmedAndNothingForABlankOne)
{
    EXPECT_EQ(tailFittedText(QStringLiteral("  \n hello \t"), true, 85), QStringLiteral("hello"));
    EXPECT_EQ(tailFittedText(QStringLiteral(" \n\t "), true, 85), QString());
    EXPECT_EQ(tailFittedText(QString(), false, 85), QString());
}

TEST(CapsuleTextFittingTest, KeepsTheLongestTailThatFits)
{
    const QString texts[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog, again and again"),
        QStringLiteral("今天下午三点在第二会议室讨论下个季度的产品路线图"),
        QStringLiteral("Mixed 中文 and English words in one long dictation"),
    };
    for (const QString &text : texts) {
        for (qreal maxWidth : {52.0, 85.0}) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(maxWidth));
            const QString tail = tailFittedText(text, false, maxWidth);
            EXPECT_TRUE(text.endsWith(tail));
            EXPECT_LE(advance(tail), maxWidth);
            EXPECT_EQ(tail, longestFittingTail(text, maxWidth));
        }
    }
}

TEST(CapsuleTextFittingTest, GivesTheLastCharacterAloneWhenEvenItIsTooWide)
{
    EXPECT_EQ(tailFittedText(QStringLiteral("abcW"), true, 1), QStringLiteral("W"));
    // A character of several code points is kept whole.
    EXPECT_EQ(tailFittedText(QStringLiteral("ok 👍🏽"), false, 1), QStringLiteral("👍🏽"));
}

TEST(CapsuleTextFittingTest, StripsPunctuationAtTheTailsStartOnlyWhenAsked)
{
    struct Case
    {
        const char *name;
        QString text;
        QString fitted; // the tail that must exactly fit
        bool strip;
        QString expected;
    };
    const Case cases[] = {
        {"full-width comma, stripped", QStringLiteral("WWWWWW，好的我们开始"), QStringLiteral("，好的我们开始"), true,
         QStringLiteral("好的我们开始")},
        {"full-width comma, kept", QStringLiteral("WWWWWW，好的我们开始"), QStringLiteral("，好的我们开始"), false,
         QStringLiteral("，好的我们开始")},
        {"a run of marks", QStringLiteral("WWWWWW…!?;ok"), QStringLiteral("…!?;ok"), true, QStringLiteral("ok")},
        {"punctuation only stays", QStringLiteral("WWWWWW。。。"), QStringLiteral("。。。"), true, QStringLiteral("。。。")},
        {"other symbols stay", QStringLiteral("WWWWWW-ok"), QStringLiteral("-ok"), true, QStringLiteral("-ok")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tailFittedText(c.text, c.strip, advance(c.fitted)), c.expected);
    }
}

TEST(CapsuleTextFittingTest, KnowsTheTwelveLeadingPunctuationMarks)
{
    EXPECT_EQ(leadingPunctuation().size(), 12);
    for (QChar mark : leadingPunctuation())
        EXPECT_TRUE(isLeadingPunctuation(QStringView(&mark, 1)));
    for (const QString &other : {QStringLiteral("a"), QStringLiteral("-"), QStringLiteral("："), QStringLiteral(".\u0301")})
        EXPECT_FALSE(isLeadingPunctuation(other)) << other.toStdString();
    EXPECT_TRUE(startsWithLeadingPunctuation(QStringLiteral("、然后")));
    EXPECT_FALSE(startsWithLeadingPunctuation(QStringLiteral(".\u0301x")));
    EXPECT_FALSE(startsWithLeadingPunctuation(QString()));
}

} // namespace
