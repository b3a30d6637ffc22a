#include "ui/dashboard/home/HomeStatRuns.h"
#include "ui/dashboard/home/HomeStatCard.h"
#include "ui/dashboard/home/HomeStatRowView.h"
#include "ui/dashboard/home/HomeStatValue.h"

#include "dashboard/HomeStatTexts.h"

#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

using homestatruns::SegmentKind;

namespace {

// Half a point per character and point of font size, and a quarter point more, so that rounding
// up shows: a run of n characters at 24 points measures 12n + 0.25 and is placed 12n + 1 wide.
qreal fixedMeasure(const QString &text, qreal fontSize)
{
    return text.size() * fontSize / 2 + 0.25;
}

struct Placed
{
    QString text;
    qreal fontSize;
    qreal x;
    qreal y;
    qreal width;

    friend bool operator==(const Placed &, const Placed &) = default;
};

std::ostream &operator<<(std::ostream &out, const Placed &placed)
{
    return out << '"' << placed.text.toStdString() << "\" " << placed.fontSize << "pt at (" << placed.x << ", " << placed.y
               << ") " << placed.width << " wide";
}

QList<Placed> placed(const homestatruns::Layout &layout)
{
    QList<Placed> result;
    for (const homestatruns::Segment &segment : layout.segments)
        result.append({segment.text, segment.fontSize, segment.x, segment.y, segment.width});
    return result;
}

struct HomeStatValueFixture : testing::Test
{
    int measured = 0;
    homestatruns::TextMeasurer countingMeasure = [this](const QString &text, qreal size) {
        ++measured;
        return fixedMeasure(text, size);
    };
};

} // namespace

TEST(HomeStatRunsTest, ValuesAreSplitIntoRunsPlacedWithTheirSizesAndGaps)
{
    struct Case
    {
        const char *value;
        QList<Placed> segments;
        qreal totalWidth;
    };
    const QList<Case> cases = {
        {"", {}, 0},
        {"128", {{"128", 24, 0, 0, 37}}, 37},
        {".", {{".", 24, 0, 0, 13}}, 13},
        // "+" follows the digits with no gap.
        {"99+", {{"99", 24, 0, 0, 25}, {"+", 20, 25, 4, 11}}, 36},
        {"1.5w字", {{"1.5", 24, 0, 0, 37}, {"w", 20, 37, 4, 11}, {"字", 16, 52, 6, 9}}, 61},
        {"1.2w+字", {{"1.2", 24, 0, 0, 37}, {"w+", 20, 37, 4, 21}, {"字", 16, 62, 6, 9}}, 71},
        // Upper-case W and the per-cent sign are plain units.
        {"5W%", {{"5", 24, 0, 0, 13}, {"W%", 16, 17, 6, 17}}, 34},
        // Only a unit run that is exactly 时 is followed by the wider gap.
        {"2小时30分钟", {{"2", 24, 0, 0, 13}, {"小时", 16, 17, 6, 17}, {"30", 24, 38, 0, 25}, {"分钟", 16, 67, 6, 17}}, 84},
        {"1时30分", {{"1", 24, 0, 0, 13}, {"时", 16, 17, 6, 9}, {"30", 24, 32, 0, 25}, {"分", 16, 61, 6, 9}}, 70},
        // The cards' own texts in English and Chinese.
        {"99w+ Words", {{"99", 24, 0, 0, 25}, {"w+", 20, 25, 4, 21}, {" Words", 16, 50, 6, 49}}, 99},
        {"2 小时 30 分钟",
         {{"2", 24, 0, 0, 13}, {" 小时 ", 16, 17, 6, 33}, {"30", 24, 54, 0, 25}, {" 分钟", 16, 83, 6, 25}},
         108},
        {"1.8w 字", {{"1.8", 24, 0, 0, 37}, {"w", 20, 37, 4, 11}, {" 字", 16, 52, 6, 17}}, 69},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const homestatruns::Layout layout = homestatruns::segments(QString::fromUtf8(c.value), &fixedMeasure);
        EXPECT_EQ(placed(layout), c.segments);
        EXPECT_EQ(layout.totalWidth, c.totalWidth);
    }
}

TEST(HomeStatRunsTest, TheCardsTextsInBothLanguagesSplitIntoTheExpectedRuns)
{
    struct Case
    {
        AppLanguage language;
        QString value;
        QList<homestatruns::RawSegment> runs;
    };
    const QList<Case> cases = {
        {AppLanguage::en,
         homestattexts::countText(990000, QStringLiteral("roda_dashboard_home_stat_dictation_words_unit"), AppLanguage::en),
         {{QStringLiteral("99"), SegmentKind::number},
          {QStringLiteral("w+"), SegmentKind::mediumUnit},
          {QStringLiteral(" Words"), SegmentKind::unit}}},
        {AppLanguage::zhHans,
         homestattexts::durationText(9000, AppLanguage::zhHans),
         {{QStringLiteral("2"), SegmentKind::number},
          {QStringLiteral(" 小时 "), SegmentKind::unit},
          {QStringLiteral("30"), SegmentKind::number},
          {QStringLiteral(" 分钟"), SegmentKind::unit}}},
        {AppLanguage::en,
         homestattexts::durationText(45, AppLanguage::en),
         {{QStringLiteral("45"), SegmentKind::number}, {QStringLiteral(" Seconds"), SegmentKind::unit}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(homestatruns::rawSegments(c.value), c.runs);
    }
    // Digits of other scripts count as numbers; a whole cluster keeps its kind.
    EXPECT_EQ(homestatruns::kindOf(QStringLiteral("٣")), SegmentKind::number);
    EXPECT_EQ(homestatruns::rawSegments(QStringLiteral("3\u20E3")),
              (QList<homestatruns::RawSegment>{{QStringLiteral("3\u20E3"), SegmentKind::number}}));
}

TEST(HomeStatRunsTest, CardsShareAQuarterOfTheRowButAreNeverNarrowerThanTheMinimum)
{
    for (const auto &[row, card] : QList<std::pair<qreal, qreal>>{{0, 144}, {612, 144}, {613, 144.25}, {1000, 241}}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(HomeStatRowView::cardWidth(row), card);
    }
}

TEST_F(HomeStatValueFixture, AValueIsMeasuredOncePerTextAndLaidOutAgainWhenItChanges)
{
    HomeStatValue value(QStringLiteral("1.5w字"), countingMeasure);
    EXPECT_EQ(measured, 3);
    EXPECT_EQ(value.size(), QSize(61, 30));
    value.setText(QStringLiteral("1.5w字"));
    EXPECT_EQ(measured, 3);
    value.setText(QStringLiteral("128"));
    EXPECT_EQ(measured, 4);
    EXPECT_EQ(placed(value.valueLayout()), (QList<Placed>{{"128", 24, 0, 0, 37}}));
    EXPECT_EQ(value.size(), QSize(37, 30));

    HomeStatValue empty(QString(), countingMeasure);
    EXPECT_TRUE(empty.valueLayout().segments.isEmpty());
    EXPECT_EQ(empty.size(), QSize(0, 30));
}

TEST_F(HomeStatValueFixture, TheRowKeepsItsCardsForAnEqualListAndRelaysOutAChangedValueInPlace)
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const QList<HomeStatCardModel> cards = homestattexts::makeHomeStatCardModels(12, 34567, 3600, 90, AppLanguage::en);
    HomeStatRowView row(cards, countingMeasure);
    row.resize(1000, 120);
    row.show();
    ASSERT_EQ(row.cardViews().size(), 4);
    EXPECT_EQ(row.cardViews().at(1)->geometry(), QRect(253, 0, 241, 120));
    const int afterFirstLayout = measured;
    HomeStatCard *changing = row.cardViews().at(0);

    row.setCards(cards);
    EXPECT_EQ(measured, afterFirstLayout);

    QList<HomeStatCardModel> changed = cards;
    changed[0].value = QStringLiteral("13 Times");
    row.setCards(changed);
    EXPECT_EQ(row.cardViews().at(0), changing);
    EXPECT_EQ(changing->value()->text(), QStringLiteral("13 Times"));
    EXPECT_EQ(measured, afterFirstLayout + 2);
}
