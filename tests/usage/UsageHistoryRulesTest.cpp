#include "usage/UsageHistoryRules.h"
#include "tests/usage/UsageEntries.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace usagetest;
using namespace UsageHistoryRules;
using Kind = UsageHistoryEntry::Kind;

namespace {

// A server entry as the mapping makes it.
UsageHistoryEntry remote(const char *remoteID, qint64 time, Extras more = {}, std::optional<QString> requestID = std::nullopt)
{
    UsageHistoryEntry e = dictation(time, more, std::move(requestID));
    QMap<QString, QString> extra = e.context.extra.value_or(QMap<QString, QString>());
    extra.insert(QStringLiteral("remoteHistory"), QStringLiteral("true"));
    extra.insert(QStringLiteral("remoteId"), QString::fromUtf8(remoteID));
    e.context.extra = extra;
    return e;
}

UsageHistoryEntry named(UsageHistoryEntry e, const char *name)
{
    e.title = QString::fromUtf8(name);
    return e;
}

QStringList titles(const QList<UsageHistoryEntry> &entries)
{
    QStringList list;
    for (const UsageHistoryEntry &e : entries)
        list.append(e.title);
    return list;
}

TEST(UsageHistoryMerge, PageEntriesReplaceTheirSessionsCopiesAndRequests)
{
    struct Case
    {
        const char *name;
        QList<UsageHistoryEntry> page;
        QList<UsageHistoryEntry> local;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing at all", {}, {}, {}},
        {"an empty page sorts the local history",
         {},
         {named(dictation(10), "old"), named(dictation(30), "new"), named(dictation(20), "mid")},
         {"new", "mid", "old"}},
        {"the first record of a session in the page wins, even older and raw",
         {named(remote("r1", 10, {{"sessionId", "S"}}), "first"),
          named(remote("r2", 50, {{"sessionId", "S"}, {"mode", "polished"}}), "second")},
         {},
         {"first"}},
        {"a repeated remote id is dropped before its session is looked at; empty ids collapse",
         {named(remote("", 30), "a"), named(remote("", 20, {{"sessionId", "X"}}), "b"),
          named(remote("r9", 10, {{"sessionId", "X"}}), "c")},
         {},
         {"a", "c"}},
        {"a server record replaces the local dictation of its session, polished and newer",
         {named(remote("r1", 10, {{"sessionId", "S"}}), "server")},
         {named(dictation(99, {{"sessionId", "S"}, {"mode", "polished"}}), "local")},
         {"server"}},
        {"a request id drops local entries only for page records without a session",
         {named(remote("r1", 10, {{"sessionId", "S"}}, QStringLiteral("q1")), "with session"),
          named(remote("r2", 20, {}, QStringLiteral("q2")), "without session")},
         {named(dictation(5, {}, QStringLiteral("q1")), "keeps"), named(dictation(6, {}, QStringLiteral("q2")), "drops")},
         {"without session", "with session", "keeps"}},
        {"an earlier page's copy goes; a copy marked True only by its session",
         {named(remote("R", 10), "new copy")},
         {named(remote("R", 10), "old copy"), named(dictation(8, {{"remoteHistory", "True"}, {"remoteId", "R"}}), "odd mark")},
         {"new copy", "odd mark"}},
        {"at equal times server entries stay ahead of local ones",
         {named(remote("r1", 10), "server")},
         {named(dictation(10), "local")},
         {"server", "local"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(mergeHistory(c.page, c.local)), c.expected);
    }
}

TEST(UsageHistoryMerge, DeduplicationKeepsTheBestEntryOfEachSession)
{
    struct Case
    {
        const char *name;
        QList<UsageHistoryEntry> entries;
        QStringList expected;
    };
    const Case cases[] = {
        {"polished beats a newer raw entry",
         {named(dictation(20, {{"sessionId", "S"}, {"mode", "raw"}}), "raw"),
          named(dictation(10, {{"sessionId", "S"}, {"mode", "polished"}}), "polished")},
         {"polished"}},
        {"completed beats a newer failed entry, in either order",
         {named(dictation(20, {{"sessionId", "S"}, {"status", "failed"}}), "failed"),
          named(dictation(10, {{"sessionId", "S"}, {"status", "completed"}}), "completed")},
         {"completed"}},
        {"completed beats a newer failed entry, the other way round",
         {named(dictation(10, {{"sessionId", "S"}, {"status", "Completed"}}), "completed"),
          named(dictation(20, {{"sessionId", "S"}, {"status", "failed"}}), "failed")},
         {"completed"}},
        {"without a status a success kind counts as completed",
         {named(entry(Kind::dictationFailure, 20, {{"sessionId", "S"}}), "failure"),
          named(dictation(10, {{"sessionId", "S"}}), "success")},
         {"success"}},
        {"equally good: the later wins, at equal times the first stays",
         {named(dictation(10, {{"sessionId", "S"}}), "first"), named(dictation(10, {{"sessionId", "S"}}), "same time"),
          named(dictation(5, {{"sessionId", "T"}}), "older"), named(dictation(7, {{"session_id", "T"}}), "later")},
         {"first", "later"}},
        {"entries without a session all stay", {named(dictation(1), "a"), named(dictation(2), "b")}, {"b", "a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(deduplicateBySession(c.entries)), c.expected);
    }
}

TEST(UsageHistoryRules, SessionRankAndFlagsReadTheExtras)
{
    EXPECT_EQ(remoteSessionID(dictation(1, {{"sessionId", ""}, {"sessionID", " B "}, {"session_id", "C"}})),
              QStringLiteral(" B "));
    EXPECT_EQ(remoteSessionID(dictation(1)), std::nullopt);

    const std::pair<UsageHistoryEntry, int> ranks[] = {
        {dictation(1), 1},
        {dictation(1, {{"polishStatus", "Cancelled"}}), 0},
        {dictation(1, {{"polishStatus", "queued"}, {"mode", "polished"}}), 2},
        {dictation(1, {{"polishStatus", "queued"}, {"mode", "raw"}}), 1},
        {dictation(1, {{"polishStatus", "COMPLETED"}}), 2},
    };
    for (const auto &[e, rank] : ranks)
        EXPECT_EQ(polishRank(e), rank);

    struct Flags
    {
        UsageHistoryEntry entry;
        bool anomaly;
        bool riskBlocked;
        bool successful;
    };
    const Flags flags[] = {
        {dictation(1), false, false, true},
        {dictation(1), true, false, false},
        {entry(Kind::meetingFailure, 1), false, false, false},
        {dictation(1, {{"error", "upstream RISK_BLOCKED here"}}), false, true, true},
        {dictation(1, {{"status", "Risk_Blocked"}}), false, true, true},
        {dictation(1, {{"status", "FAILED"}}), false, false, false},
        {dictation(1, {{"actionType", "blocked"}}), false, true, false},
        {dictation(1, {{"polishError", "x risk_blocked"}}), false, true, false},
    };
    for (const Flags &f : flags) {
        SCOPED_TRACE(f.entry.context.extra.value_or(QMap<QString, QString>()).keys().join(u',').toStdString());
        EXPECT_EQ(isRiskBlocked(f.entry), f.riskBlocked);
        EXPECT_EQ(isSuccessful(f.entry, f.anomaly), f.successful);
    }
}

TEST(UsageHistoryRules, TextsFollowTheApplicationLanguage)
{
    LocalizationManager::resetSharedForTesting();
    for (const AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
        LocalizationManager::shared().setLanguage(language);
        SCOPED_TRACE(rawValue(language).toStdString());
        const std::pair<const char *, const char *> statuses[] = {
            {"Pending", "usage_status_queued"},
            {"processing", "usage_status_processing"},
            {"COMPLETED", "usage_status_completed"},
            {"failed", "usage_status_failed"},
        };
        for (const auto &[status, key] : statuses) {
            EXPECT_EQ(statusText(QString::fromLatin1(status)), localizedString(QString::fromLatin1(key)));
            EXPECT_NE(statusText(QString::fromLatin1(status)), QString::fromLatin1(key));
        }
        EXPECT_EQ(statusText(QStringLiteral("Stage-X")), QStringLiteral("Stage-X"));
        EXPECT_EQ(wordCountText(12'345), localizedFormat(QStringLiteral("usage_words_ten_thousand_format"), {1.2345}));
    }
    EXPECT_EQ(localizedStringIfPresent(QStringLiteral("usage_status_queued"), AppLanguage::en), QStringLiteral("Queued"));
    EXPECT_EQ(localizedStringIfPresent(QStringLiteral("usage_status_queued"), AppLanguage::zhHans), QStringLiteral("排队中"));
    LocalizationManager::resetSharedForTesting();
}

TEST(UsageHistoryRules, NumberAndSnippetTexts)
{
    LocalizationManager::resetSharedForTesting();
    EXPECT_EQ(wordCountText(9'999), QStringLiteral("9999"));
    EXPECT_EQ(wordCountText(-5), QStringLiteral("-5"));
    EXPECT_EQ(wordCountText(10'000), localizedFormat(QStringLiteral("usage_words_ten_thousand_format"), {1.0}));

    const std::tuple<qint64, double, const char *> speeds[] = {
        {0, 60, "\u2014"}, {120, 0, "\u2014"}, {120, 60, "120"}, {100, 45, "133"}, {5, std::nan(""), "\u2014"},
    };
    for (const auto &[words, seconds, text] : speeds)
        EXPECT_EQ(averageWordsPerMinuteText(words, seconds), QString::fromUtf8(text));

    const std::pair<const char *, const char *> snippets[] = {
        {" \n two   words \u2026 \n", "two words"},
        {"word......", "word"},
        {"word\u2026...", "word\u2026"},
        {"a\n\tb", "a b"},
    };
    for (const auto &[text, snippet] : snippets)
        EXPECT_EQ(normalizedSnippet(QString::fromUtf8(text)), QString::fromUtf8(snippet));
}

TEST(UsageHistoryRules, PrefetchWindowIsTheLastFiveEntries)
{
    QList<UsageHistoryEntry> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(dictation(100 - i));
    EXPECT_FALSE(shouldPrefetchMore(ten.at(4).id, ten));
    for (int i = 5; i < 10; ++i)
        EXPECT_TRUE(shouldPrefetchMore(ten.at(i).id, ten)) << i;
    EXPECT_FALSE(shouldPrefetchMore(QUuid::createUuid(), ten));
    const QList<UsageHistoryEntry> three = ten.mid(0, 3);
    for (const UsageHistoryEntry &e : three)
        EXPECT_TRUE(shouldPrefetchMore(e.id, three));
    EXPECT_FALSE(shouldPrefetchMore(ten.at(0).id, {}));
}

TEST(UsageHistoryRules, FeedbackTextIsTheFirstNonBlankOfTextSummaryAndTitle)
{
    UsageHistoryEntry e = dictation(1);
    e.fullText = QStringLiteral("  \n");
    e.summary = QString();
    e.title = QStringLiteral(" Note ");
    EXPECT_EQ(feedbackTranscriptText(e), QStringLiteral("Note"));
    e.title = QStringLiteral(" ");
    EXPECT_EQ(feedbackTranscriptText(e), std::nullopt);
    e.fullText = QStringLiteral(" said this ");
    EXPECT_EQ(feedbackTranscriptText(e), QStringLiteral("said this"));
}

} // namespace
