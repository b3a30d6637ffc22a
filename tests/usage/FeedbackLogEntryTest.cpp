#include "usage/FeedbackLogEntry.h"
#include "tests/usage/UsageEntries.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace usagetest;

namespace {

QString shownTime(qint64 secondsSince1970)
{
    return at(secondsSince1970).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TEST(FeedbackLogEntries, RecordsKeepTheEntriesFieldsWithTrimmedShortenedText)
{
    UsageHistoryEntry spoken = dictation(1'700'000'000, {{"mode", "raw"}}, QStringLiteral("req-1"));
    spoken.timestamp = spoken.timestamp.addMSecs(123);
    // Each family emoji is one character of several code points.
    spoken.fullText = QStringLiteral("  ") + QStringLiteral("👨‍👩‍👧").repeated(2'000) + QStringLiteral("\n");
    spoken.context.appName = QStringLiteral("Editor");
    spoken.durationSeconds = 1.5;
    spoken.words = 3;
    UsageHistoryEntry blank = entry(UsageHistoryEntry::Kind::injectionFailure, 1'700'000'100);
    blank.fullText = QStringLiteral(" \n ");

    const QList<FeedbackLogEntry> logs = feedbackLogEntries({spoken, blank});
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs.at(0).id, spoken.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(logs.at(0).kind, QStringLiteral("dictation"));
    EXPECT_EQ(logs.at(0).timestamp, QStringLiteral("2023-11-14T22:13:20.123Z"));
    EXPECT_EQ(logs.at(0).fullText, QStringLiteral("👨‍👩‍👧").repeated(1'600));
    EXPECT_EQ(logs.at(0).requestId, QStringLiteral("req-1"));
    EXPECT_EQ(logs.at(0).words, 3);
    EXPECT_EQ(logs.at(0).extra, spoken.context.extra);
    EXPECT_EQ(logs.at(1).kind, QStringLiteral("injectionFailure"));
    EXPECT_EQ(logs.at(1).fullText, std::nullopt);
    EXPECT_EQ(logs.at(1).words, 0);
}

TEST(FeedbackLogEntries, TextNumbersBlocksAndShowsOnlyWhatIsThere)
{
    UsageHistoryEntry spoken = dictation(1'700'000'000, {}, QStringLiteral("req-1"));
    spoken.fullText = QStringLiteral(" hello \n");
    spoken.context.appName = QStringLiteral("Editor");
    UsageHistoryEntry blank = entry(UsageHistoryEntry::Kind::injectionFailure, 1'700'000'100, {}, QString());
    blank.fullText = QStringLiteral(" \n ");
    blank.summary = QStringLiteral(" as stored ");
    blank.context.appName = QString();

    EXPECT_EQ(feedbackLogsText({}), std::nullopt);
    EXPECT_EQ(feedbackLogsText({spoken, blank}),
              QStringLiteral("1. [%1] [dictation] title\n    App: Editor\n    RequestID: req-1\n    Text: hello\n\n"
                             "2. [%2] [injectionFailure] title\n    Text:  as stored ")
                  .arg(shownTime(1'700'000'000), shownTime(1'700'000'100)));

    // The whole text is cut at 6,000 characters, emoji counting as one; a block's full text is not.
    spoken.fullText = QStringLiteral("😀").repeated(2'000);
    const std::optional<QString> long1 = feedbackLogsText({spoken});
    EXPECT_TRUE(long1->endsWith(QStringLiteral("😀").repeated(2'000)));
    const QList<UsageHistoryEntry> many(5, spoken);
    const QString cut = *feedbackLogsText(many);
    EXPECT_EQ(cut.size(), 6'000 + cut.count(QStringLiteral("😀")));
}

TEST(FeedbackLogEntries, JsonKeepsEveryMemberAndLeavesAbsentOnesOut)
{
    UsageHistoryEntry spoken = dictation(1'700'000'000, {{"mode", "raw"}}, QStringLiteral("req-1"));
    spoken.fullText = QStringLiteral("hello");
    spoken.durationSeconds = 2.5;
    const FeedbackLogEntry full = feedbackLogEntries({spoken}).constFirst();
    EXPECT_EQ(FeedbackLogEntry::fromJson(full.toJson()), full);

    const FeedbackLogEntry bare = feedbackLogEntries({entry(UsageHistoryEntry::Kind::meeting, 1'700'000'000)}).constFirst();
    const QJsonObject json = bare.toJson();
    EXPECT_EQ(json.keys(), (QStringList{"id", "kind", "summary", "timestamp", "title", "words"}));
    EXPECT_EQ(FeedbackLogEntry::fromJson(json), bare);

    QJsonObject missing = json;
    missing.remove(QStringLiteral("title"));
    QJsonObject mistyped = json;
    mistyped.insert(QStringLiteral("words"), QStringLiteral("3"));
    for (const QJsonObject &broken : {missing, mistyped})
        EXPECT_THROW(FeedbackLogEntry::fromJson(broken), OrvJSONCodingError);
}
