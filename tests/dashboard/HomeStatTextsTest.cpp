#include "dashboard/HomeStatTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString words = QStringLiteral("roda_dashboard_home_stat_dictation_words_unit");
const QString times = QStringLiteral("roda_dashboard_home_stat_collaboration_unit");

} // namespace

TEST(HomeStatTextsTest, CountsAreShownWholeUpToTenThousandAndCompactAbove)
{
    const struct
    {
        qint64 count;
        const char *english;
        const char *chinese;
    } cases[] = {
        {-3, "0 Word", "0 字"},
        {0, "0 Word", "0 字"},
        {1, "1 Word", "1 字"},
        {2, "2 Words", "2 字"},
        {9999, "9999 Words", "9999 字"},
        {10000, "1w Words", "1w 字"},
        {12345, "1.2w Words", "1.2w 字"},
        {15000, "1.5w Words", "1.5w 字"},
        {989999, "99w Words", "99w 字"},
        {990000, "99w+ Words", "99w+ 字"},
        {std::numeric_limits<qint64>::max(), "99w+ Words", "99w+ 字"},
    };
    for (const auto &example : cases) {
        EXPECT_EQ(homestattexts::countText(example.count, words, AppLanguage::en), QString::fromUtf8(example.english))
            << example.count;
        EXPECT_EQ(homestattexts::countText(example.count, words, AppLanguage::zhHans), QString::fromUtf8(example.chinese))
            << example.count;
    }
}

TEST(HomeStatTextsTest, TheCompactNumberRoundsToOneDecimal)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {1.0, "1w"},
        {1.04, "1w"},
        {1.05, "1.1w"},
        {1.25, "1.3w"},
        {98.95, "99w"},
        {99.0, "99w+"},
        {std::numeric_limits<double>::quiet_NaN(), "0w"},
        {std::numeric_limits<double>::infinity(), "99w+"},
    };
    for (const auto &example : cases)
        EXPECT_EQ(homestattexts::compactNumber(example.value), QString::fromLatin1(example.text)) << example.value;
}

TEST(HomeStatTextsTest, EnglishUnitsTakeTheirPluralFromTwoOn)
{
    const struct
    {
        const char *unit;
        qint64 count;
        const char *text;
    } cases[] = {
        {"Word", 1, "Word"},        {"Word", 2, "Words"},     {"Time", 3, "Times"},
        {"Hour", 2, "Hours"},       {"Minute", 2, "Minutes"}, {"Second", 2, "Seconds"},
        {"Session", 2, "Sessions"}, {"Pass", 2, "Pass"},      {"Word", 0, "Word"},
    };
    for (const auto &example : cases)
        EXPECT_EQ(homestattexts::englishPlural(QString::fromLatin1(example.unit), example.count),
                  QString::fromLatin1(example.text));
    EXPECT_EQ(homestattexts::countText(12345, times, AppLanguage::en), QStringLiteral("1.2w Times"));
}

TEST(HomeStatTextsTest, DurationsChangeUnitAtTheirBreakpoints)
{
    const struct
    {
        double seconds;
        const char *english;
        const char *chinese;
    } cases[] = {
        {0.4, "0 Minute", "0 分钟"},
        {-20, "0 Minute", "0 分钟"},
        {std::numeric_limits<double>::quiet_NaN(), "0 Minute", "0 分钟"},
        {1, "1 Second", "1 秒"},
        {59.4, "59 Seconds", "59 秒"},
        {59.6, "1 Minute", "1 分钟"},
        {3599, "59 Minutes", "59 分钟"},
        {3600, "1 Hour", "1 小时"},
        {5400, "1 Hour30 Minutes", "1 小时 30 分钟"},
        {359999, "99 Hours59 Minutes", "99 小时 59 分钟"},
        {360000, "100 Hours", "100 小时"},
        {36000000, "1w Hours", "1w 小时"},
        {std::numeric_limits<double>::infinity(), "99w+ Hours", "99w+ 小时"},
    };
    for (const auto &example : cases) {
        EXPECT_EQ(homestattexts::durationText(example.seconds, AppLanguage::en), QString::fromUtf8(example.english))
            << example.seconds;
        EXPECT_EQ(homestattexts::durationText(example.seconds, AppLanguage::zhHans), QString::fromUtf8(example.chinese))
            << example.seconds;
    }
}

TEST(HomeStatTextsTest, TheFourCardsComeInTheirOrder)
{
    const QList<HomeStatCardModel> cards = homestattexts::makeHomeStatCardModels(3, 12345, 5400, 0, AppLanguage::en);
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0].id, QStringLiteral("collaboration_count"));
    EXPECT_EQ(cards[0].value, QStringLiteral("3 Times"));
    EXPECT_EQ(cards[1].value, QStringLiteral("1 Hour30 Minutes"));
    EXPECT_EQ(cards[2].value, QStringLiteral("1.2w Words"));
    EXPECT_EQ(cards[3].id, QStringLiteral("time_saved"));
    EXPECT_EQ(cards[3].imageName, QStringLiteral("home_feature_bolt"));
    EXPECT_EQ(cards[3].imageSize, QSizeF(140, 68));
}
