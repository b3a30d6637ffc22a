#include "usage/FeedbackLogEntry.h"
#include "tests/usage/UsageEntries.h"

#include <gtest/gtest.h>

using namespace usagetest;

TEST(FeedbackLogEntries, RecordsKeepTheEntriesFieldsWithTrimmedShortenedText)
{
    UsageHistoryEntry spoken = dictation(1'700'000'000, {{"mode", "raw"}}, QStringLiteral("req-1"));
    spoken.fullText = QStringLiteral("  ") + QString(QLatin1Char('x')).repeated(2'000) + QStringLiteral("\n");
    spoken.context.appName = QStringLiteral("Editor");
    spoken.durationSeconds = 1.5;
    spoken.words = 3;
    UsageHistoryEntry blank = entry(UsageHistoryEntry::Kind::injectionFailure, 1'700'000'100);
    blank.fullText = QStringLiteral(" \n ");

    const QList<FeedbackLogEntry> logs = feedbackLogEntries({spoken, blank});
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs.at(0).id, spoken.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(logs.at(0).kind, QStringLiteral("dictation"));
    EXPECT_EQ(logs.at(0).timestamp, QStringLiteral("2023-11-14T22:13:20Z"));
    EXPECT_EQ(logs.at(0).fullText, QString(QLatin1Char('x')).repeated(1'600));
    EXPECT_EQ(logs.at(0).requestId, QStringLiteral("req-1"));
    EXPECT_EQ(logs.at(0).words, 3);
    EXPECT_EQ(logs.at(0).extra, spoken.context.extra);
    EXPECT_EQ(logs.at(1).kind, QStringLiteral("injectionFailure"));
    EXPECT_EQ(logs.at(1).fullText, std::nullopt);

    EXPECT_EQ(feedbackLogsText({}), std::nullopt);
    const std::optional<QString> text = feedbackLogsText({blank, spoken});
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(text->contains(QStringLiteral("\n\n2. ")));
    EXPECT_TRUE(text->contains(QStringLiteral("   App: Editor\n   RequestID: req-1\n   Text: xxx")));
    QList<UsageHistoryEntry> many(5, spoken);
    EXPECT_EQ(feedbackLogsText(many)->size(), 6'000);
}
