#include "dashboard/HistorySections.h"
#include "dashboard/DashboardHistoryState.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone zone(QByteArrayLiteral("Asia/Shanghai"));
// 2026-03-10 09:00 in Shanghai.
const QDateTime now(QDate(2026, 3, 10), QTime(9, 0), zone);

historysections::Calendar calendar(AppLanguage language = AppLanguage::en)
{
    return {now, zone, language};
}

UsageHistoryPresentation item(const QDateTime &when, const QString &snippet = QStringLiteral("text"), bool riskBlocked = false)
{
    UsageHistoryPresentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("title");
    presentation.snippet = snippet;
    presentation.timestampDate = when;
    presentation.isRiskBlocked = riskBlocked;
    presentation.isSuccessful = true;
    return presentation;
}

QStringList labels(const QList<MessageSection> &sections)
{
    QStringList result;
    for (const MessageSection &section : sections)
        result.append(section.label + QLatin1Char(':') + QString::number(section.messages.size()));
    return result;
}

} // namespace

TEST(HistorySectionsTest, RowsAreLabelledByTheirDayInTheTimeZone)
{
    // Just after midnight in Shanghai is still the previous day in UTC: the zone decides.
    const QDateTime earlyToday(QDate(2026, 3, 10), QTime(0, 30), zone);
    const QDateTime lateYesterday(QDate(2026, 3, 9), QTime(23, 50), zone);
    const QDateTime earlier(QDate(2026, 3, 2), QTime(14, 5), zone);
    const QList<RodaMessage> messages = historysections::makeRodaMessages({item(earlyToday), item(lateYesterday), item(earlier)},
                                                                          calendar());
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].dayLabel, QStringLiteral("Today"));
    EXPECT_EQ(messages[0].time, QStringLiteral("12:30\u202fAM"));
    EXPECT_EQ(messages[1].dayLabel, QStringLiteral("Yesterday"));
    EXPECT_EQ(messages[2].dayLabel, QStringLiteral("Mon, March 2"));
    EXPECT_EQ(messages[2].time, QStringLiteral("2:05\u202fPM"));

    const QList<RodaMessage> chinese = historysections::makeRodaMessages({item(earlier)}, calendar(AppLanguage::zhHans));
    EXPECT_EQ(chinese[0].dayLabel, QStringLiteral("3月2日周一"));
    EXPECT_EQ(chinese[0].time, QStringLiteral("14:05"));
}

TEST(HistorySectionsTest, ARowShowsItsSnippetElseItsTitleAndBlockedRecordsAreNotListed)
{
    const QList<RodaMessage> messages = historysections::makeRodaMessages(
        {item(now, QString()), item(now, QStringLiteral("kept")), item(now, QStringLiteral("blocked"), true)}, calendar());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, QStringLiteral("title"));
    EXPECT_EQ(messages[1].text, QStringLiteral("kept"));
}

TEST(HistorySectionsTest, SectionsFollowRunsOfOneLabel)
{
    const auto row = [](const char *label) {
        RodaMessage message;
        message.id = QUuid::createUuid();
        message.dayLabel = QString::fromLatin1(label);
        return message;
    };
    const struct
    {
        QList<RodaMessage> messages;
        QStringList sections;
    } cases[] = {
        {{}, {}},
        {{row("A"), row("A"), row("B")}, {QStringLiteral("A:2"), QStringLiteral("B:1")}},
        {{row("A"), row("B"), row("A")}, {QStringLiteral("A:1"), QStringLiteral("B:1"), QStringLiteral("A:1")}},
    };
    for (const auto &example : cases)
        EXPECT_EQ(labels(historysections::makeMessageSections(example.messages)), example.sections);
}

TEST(HistorySectionsTest, TheLastFiveListedRecordsTriggerTheNextPage)
{
    for (int count : {0, 3, 8}) {
        QList<UsageHistoryPresentation> items;
        for (int i = 0; i < count; ++i)
            items.append(item(now));
        // A blocked record at the end is not listed and so triggers nothing.
        items.append(item(now, QStringLiteral("x"), true));
        QSet<QUuid> expected;
        for (int i = std::max(0, count - 5); i < count; ++i)
            expected.insert(items[i].id);
        EXPECT_EQ(historysections::makePaginationTriggerIDs(items), expected) << count;
    }
}

TEST(HistorySectionsTest, AnUpdateKeepsAListedActiveDayAndForgetsVanishedOnes)
{
    DashboardHistoryState state([] { return calendar(); });
    const QDateTime yesterday = now.addDays(-1);
    const QDateTime older = now.addDays(-8);
    state.updateMessages({item(now), item(yesterday), item(older)});
    EXPECT_EQ(state.activeMessageSectionLabel(), QStringLiteral("Today"));
    state.setActiveMessageSectionLabel(QStringLiteral("Yesterday"));
    state.sectionOffsetStore().offsetsByID.insert(QStringLiteral("Yesterday"), {});
    state.sectionOffsetStore().offsetsByID.insert(QStringLiteral("Today"), {});

    state.updateMessages({item(yesterday), item(older)});
    EXPECT_EQ(state.activeMessageSectionLabel(), QStringLiteral("Yesterday"));
    EXPECT_EQ(state.sectionOffsetStore().offsetsByID.keys(), QStringList{QStringLiteral("Yesterday")});

    state.updateMessages({item(older)});
    EXPECT_EQ(state.activeMessageSectionLabel(), state.messageSections().first().label);
    EXPECT_TRUE(state.isHistoryHeaderPinned(true));

    state.updateMessages({item(now, QStringLiteral("x"), true)});
    EXPECT_TRUE(state.messageSections().isEmpty());
    EXPECT_TRUE(state.paginationTriggerIDs().isEmpty());
    EXPECT_EQ(state.activeMessageSectionLabel(), QString());
    EXPECT_FALSE(state.isHistoryHeaderPinned(true));
}
