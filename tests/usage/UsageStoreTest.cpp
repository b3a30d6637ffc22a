#include "usage/UsageStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usage/UsageEntries.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <functional>

using namespace usagetest;
using Kind = UsageHistoryEntry::Kind;

namespace {

class UsageStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::resetSharedForTesting(); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }

    UsageStore::Clock clock()
    {
        return [this] { return now; };
    }
    QJsonArray storedArray(UserDefaults &from, const QString &key) const
    {
        return QJsonDocument::fromJson(from.data(key).value_or(QByteArray())).array();
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.settingsFilePath()};
    QDateTime now = at(1'700'000'000);
};

TEST_F(UsageStoreTest, EntriesTotalsAndPendingRecordsSurviveARestart)
{
    UsageHistoryEntry full = dictation(1'700'000'100, {{"mode", "polished"}, {"sessionId", "s-1"}}, QStringLiteral("r-1"));
    full.words = 12;
    full.durationSeconds = 3.25;
    full.context.appName = QStringLiteral("Editor");
    full.fullText = QStringLiteral("hello there");
    UsageHistoryEntry bare = entry(Kind::dictationFailure, 1'700'000'050);
    const UsageOfflinePendingEntry pending{
        QUuid::createUuid(), QStringLiteral("queued"), QStringLiteral("offline"), at(1'700'000'010), std::nullopt, 2.5,
        std::nullopt};
    const QJsonArray pendingArray{pending.toJson()};
    defaults.setData(UsageStore::offlinePendingKey, QJsonDocument(pendingArray).toJson(QJsonDocument::Compact));
    {
        UsageStore store(defaults, QStringLiteral("device-1"), clock());
        store.setMetrics(store.metrics().addingDictation(12, 3.25, now));
        store.appendHistory(bare);
        store.appendHistory(full);
        store.persist();
    }
    UserDefaults reread(environment.settingsFilePath());
    const UsageStore store(reread, QStringLiteral("device-1"), clock());
    EXPECT_EQ(store.history(), (QList<UsageHistoryEntry>{full, bare}));
    EXPECT_EQ(store.offlinePending(), QList<UsageOfflinePendingEntry>{pending});
    EXPECT_EQ(store.metrics().totalDictationWords, 12);
    EXPECT_EQ(store.metrics().totalDictationSessions, 1);
    EXPECT_EQ(store.metrics().lastUpdatedAt, now);

    // Dates are seconds since 2001, UUIDs upper case, absent members left out.
    const QJsonObject stored = storedArray(reread, UsageStore::historyKey).at(1).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("timestamp")).toDouble(), 1'700'000'050.0 - 978'307'200.0);
    EXPECT_EQ(stored.value(QStringLiteral("id")).toString(), bare.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(stored.contains(QStringLiteral("durationSeconds")));
    EXPECT_FALSE(stored.value(QStringLiteral("context")).toObject().contains(QStringLiteral("extra")));
}

TEST_F(UsageStoreTest, PersistsInQuickSuccessionLeaveTheNewestValuesInTheFileAtQuit)
{
    QList<UsageHistoryEntry> expected;
    {
        UsageStore store(defaults, QStringLiteral("device-1"), clock());
        for (int index = 0; index < 50; ++index) {
            const UsageHistoryEntry entry = dictation(1'700'000'000 + index);
            expected.prepend(entry);
            store.setMetrics(store.metrics().addingDictation(2, 1, now));
            store.appendHistory(entry);
            store.persist();
        }
    }
    UserDefaults reread(environment.settingsFilePath());
    const UsageStore store(reread, QStringLiteral("device-1"), clock());
    EXPECT_EQ(store.history(), expected);
    EXPECT_EQ(store.metrics().totalDictationSessions, 50);
}

TEST_F(UsageStoreTest, ADamagedEntryIsKeptAsideAndWrittenBackWhileTheOthersLoad)
{
    const UsageHistoryEntry good = dictation(1'700'000'100);
    QJsonObject unknownKind = dictation(1'700'000'090).toJson();
    unknownKind.insert(QStringLiteral("kind"), QStringLiteral("telepathy"));
    QJsonObject noTitle = dictation(1'700'000'080).toJson();
    noTitle.remove(QStringLiteral("title"));
    const QJsonArray stored{good.toJson(), unknownKind, noTitle, QStringLiteral("not an object")};
    defaults.setData(UsageStore::historyKey, QJsonDocument(stored).toJson(QJsonDocument::Compact));

    LogCapture log;
    UsageStore store(defaults, QStringLiteral("device-1"), clock());
    EXPECT_EQ(store.history(), QList<UsageHistoryEntry>{good});
    EXPECT_TRUE(log.allText().contains(QStringLiteral("3 unreadable entries kept aside")));

    const UsageHistoryEntry added = dictation(1'700'000'200);
    store.appendHistory(added);
    store.persist();
    store.waitForWrites();
    const QJsonArray written = storedArray(defaults, UsageStore::historyKey);
    EXPECT_EQ(written, (QJsonArray{added.toJson(), good.toJson(), unknownKind, noTitle, QStringLiteral("not an object")}));

    // Emptying the store is meant to forget everything, the unreadable entries included.
    store.resetAll();
    store.waitForWrites();
    EXPECT_EQ(storedArray(defaults, UsageStore::historyKey), QJsonArray());
}

TEST_F(UsageStoreTest, AStoredValueThatIsNoListOrRecordIsKeptUnderItsTwinBeforeAnyWrite)
{
    const struct
    {
        QString key;
        QByteArray stored;
    } cases[] = {
        {UsageStore::historyKey, QByteArrayLiteral("[{\"id\": truncated")},
        {UsageStore::historyKey, QByteArrayLiteral("{\"entries\": []}")},
        {UsageStore::offlinePendingKey, QByteArrayLiteral("42")},
        {UsageStore::metricsKey, QByteArrayLiteral("[1, 2]")},
    };
    for (const auto &damaged : cases) {
        SCOPED_TRACE(damaged.stored.toStdString());
        defaults.setData(damaged.key, damaged.stored);
        LogCapture log;
        UsageStore store(defaults, QStringLiteral("device-1"), clock());
        store.appendHistory(dictation(1'700'000'300));
        store.persist();
        store.waitForWrites();
        EXPECT_EQ(defaults.data(damaged.key + QStringLiteral(".unreadable")), damaged.stored);
        EXPECT_TRUE(log.allText().contains(QStringLiteral("kept under ") + damaged.key + QStringLiteral(".unreadable")));
        defaults.remove(damaged.key);
        defaults.remove(damaged.key + QStringLiteral(".unreadable"));
    }
}

TEST_F(UsageStoreTest, AKeyStoredAsAnotherTypeIsKeptUnderItsTwinAndNoWriteReplacesIt)
{
    const struct
    {
        QString key;
        std::function<void(UserDefaults &, const QString &)> store;
    } cases[] = {
        {UsageStore::historyKey, [](UserDefaults &d, const QString &k) { d.setString(k, QStringLiteral("[]")); }},
        {UsageStore::historyKey, [](UserDefaults &d, const QString &k) { d.setStringList(k, {QStringLiteral("entry")}); }},
        {UsageStore::offlinePendingKey, [](UserDefaults &d, const QString &k) { d.setInteger(k, 3); }},
        {UsageStore::metricsKey, [](UserDefaults &d, const QString &k) { d.setBoolean(k, true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        c.store(defaults, c.key);
        const QByteArray entry = defaults.storedEntry(c.key).value();
        const QString twin = c.key + QStringLiteral(".unreadable");
        LogCapture log;
        {
            UsageStore store(defaults, QStringLiteral("device-1"), clock());
            EXPECT_TRUE(store.history().isEmpty());
            store.appendHistory(dictation(1'700'000'300));
            store.persist();
        }
        EXPECT_EQ(defaults.data(twin), entry);
        EXPECT_EQ(log.allText().count(QStringLiteral("kept under ") + twin), 1) << qPrintable(log.allText());

        // The next start reads what the last write stored and leaves the kept value alone.
        UsageStore next(defaults, QStringLiteral("device-1"), clock());
        EXPECT_EQ(next.history().size(), 1);
        next.persist();
        next.waitForWrites();
        EXPECT_EQ(defaults.data(twin), entry);
        defaults.remove(c.key);
        defaults.remove(twin);
        defaults.remove(UsageStore::historyKey);
    }
}

TEST_F(UsageStoreTest, AStoredDateFarOutOfRangeCostsOnlyItsRecordAndIsNotRewritten)
{
    const UsageHistoryEntry good = dictation(1'700'000'100);
    QJsonObject farEntry = dictation(1'700'000'090).toJson();
    farEntry.insert(QStringLiteral("timestamp"), 1e300);
    defaults.setData(UsageStore::historyKey, QJsonDocument(QJsonArray{good.toJson(), farEntry}).toJson(QJsonDocument::Compact));

    const UsageOfflinePendingEntry pending{
        QUuid::createUuid(), QStringLiteral("queued"), std::nullopt, at(1'700'000'010), std::nullopt, std::nullopt, std::nullopt};
    QJsonObject farPending = pending.toJson();
    farPending.insert(QStringLiteral("updatedAt"), -9.3e18);
    defaults.setData(UsageStore::offlinePendingKey,
                     QJsonDocument(QJsonArray{farPending, pending.toJson()}).toJson(QJsonDocument::Compact));

    UsageMetrics metrics = UsageMetrics::fresh(at(1'600'000'000));
    metrics.totalDictationWords = 40;
    QJsonObject farMetrics = metrics.toJson();
    farMetrics.insert(QStringLiteral("lastUpdatedAt"), 9.3e15);
    const QByteArray storedMetrics = QJsonDocument(farMetrics).toJson(QJsonDocument::Compact);
    defaults.setData(UsageStore::metricsKey, storedMetrics);

    UsageStore store(defaults, QStringLiteral("device-1"), clock());
    EXPECT_EQ(store.history(), QList<UsageHistoryEntry>{good});
    EXPECT_EQ(store.offlinePending(), QList<UsageOfflinePendingEntry>{pending});
    EXPECT_EQ(store.metrics().totalDictationWords, 40);
    EXPECT_EQ(store.metrics().lastUpdatedAt, now);

    store.persist();
    store.waitForWrites();
    EXPECT_EQ(storedArray(defaults, UsageStore::historyKey), (QJsonArray{good.toJson(), farEntry}));
    EXPECT_EQ(storedArray(defaults, UsageStore::offlinePendingKey), (QJsonArray{pending.toJson(), farPending}));
    EXPECT_EQ(defaults.data(UsageStore::metricsKey + QStringLiteral(".unreadable")), storedMetrics);
}

TEST_F(UsageStoreTest, AnUnreadableMetricsMemberCostsOnlyItself)
{
    UsageMetrics metrics = UsageMetrics::fresh(at(1'600'000'000));
    metrics.totalDictationWords = 40;
    metrics.totalMeetingSessions = 2;
    QJsonObject stored = metrics.toJson();
    stored.insert(QStringLiteral("totalDictationSeconds"), QStringLiteral("many"));
    stored.remove(QStringLiteral("estimatedTypingSecondsSaved"));
    defaults.setData(UsageStore::metricsKey, QJsonDocument(stored).toJson());

    LogCapture log;
    const UsageStore store(defaults, QStringLiteral("device-1"), clock());
    EXPECT_EQ(store.metrics().totalDictationWords, 40);
    EXPECT_EQ(store.metrics().totalMeetingSessions, 2);
    EXPECT_EQ(store.metrics().lastUpdatedAt, at(1'600'000'000));
    EXPECT_EQ(store.metrics().totalDictationSeconds, 0);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("totalDictationSeconds, estimatedTypingSecondsSaved")));
}

TEST_F(UsageStoreTest, ChangesReachTheDefaultsOnlyThroughPersist)
{
    UsageStore store(defaults, QStringLiteral("device-1"), clock());
    QSignalSpy historySpy(&store, &UsageStore::historyChanged);
    store.appendHistory(dictation(1'700'000'100));
    store.replaceHistory({dictation(1'700'000'300), dictation(1'700'000'200)}, false);
    EXPECT_FALSE(defaults.contains(UsageStore::historyKey));
    ASSERT_EQ(historySpy.size(), 2);
    EXPECT_EQ(historySpy.at(1).at(0).value<QList<UsageHistoryEntry>>(), store.history());

    store.removeHistoryEntry(QUuid::createUuid());
    EXPECT_FALSE(defaults.contains(UsageStore::historyKey));
    EXPECT_EQ(historySpy.size(), 2);

    const UsageHistoryEntry second = store.history().at(1);
    store.removeHistoryEntry(store.history().at(0).id);
    store.waitForWrites();
    EXPECT_EQ(storedArray(defaults, UsageStore::historyKey), QJsonArray{second.toJson()});

    store.replaceHistory({}, true);
    store.waitForWrites();
    EXPECT_EQ(storedArray(defaults, UsageStore::historyKey), QJsonArray());
}

TEST_F(UsageStoreTest, ResetAllEmptiesHistoryAndTotalsButKeepsThePendingList)
{
    const QJsonArray pending{UsageOfflinePendingEntry{QUuid::createUuid(), QStringLiteral("queued"), std::nullopt,
                                                      at(1'600'000'000), std::nullopt, std::nullopt, std::nullopt}
                                 .toJson()};
    defaults.setData(UsageStore::offlinePendingKey, QJsonDocument(pending).toJson());
    UsageStore store(defaults, QStringLiteral("device-1"), clock());
    store.setMetrics(store.metrics().addingDictation(100, 10, now));
    store.appendHistory(dictation(1'700'000'100));
    now = at(1'700'005'000);

    store.resetAll();
    store.waitForWrites();
    EXPECT_TRUE(store.history().isEmpty());
    EXPECT_EQ(store.metrics(), UsageMetrics::fresh(at(1'700'005'000)));
    EXPECT_EQ(storedArray(defaults, UsageStore::offlinePendingKey), pending);
    EXPECT_EQ(QJsonDocument::fromJson(*defaults.data(UsageStore::metricsKey)).object(), store.metrics().toJson());
}

TEST_F(UsageStoreTest, FailureRecordsCarryTheirKindTitleAndTrimmedMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(UsageStore &, const QString &, const std::optional<QString> &, const std::optional<QString> &)> record;
        Kind kind;
        const char *titleKey;
        const char *type;
    };
    const Case cases[] = {
        {"voice agent",
         [](UsageStore &store, const QString &message, const std::optional<QString> &app, const std::optional<QString> &request) {
             store.recordVoiceAgentFailure(message, app, request);
         },
         Kind::voiceAgentFailure, "usage_dashboard_voice_agent_failed", "voiceAgent"},
        {"injection", &UsageStore::recordInjectionFailure, Kind::injectionFailure, "usage_dashboard_text_injection_failed",
         "injection"},
        {"polishing", &UsageStore::recordPolishingFailure, Kind::polishingFailure, "usage_dashboard_cloud_polishing_failed",
         "polishing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UsageStore store(defaults, QStringLiteral("device-1"), clock());
        store.resetAll();
        const UsageMetrics before = store.metrics();
        c.record(store, QStringLiteral("  \n  "), QStringLiteral("Editor"), QStringLiteral("req-9"));
        c.record(store, QStringLiteral("  it broke \n"), std::nullopt, std::nullopt);
        ASSERT_EQ(store.history().size(), 2);
        const QString title = localizedString(QString::fromLatin1(c.titleKey));
        const UsageHistoryEntry &blank = store.history().at(1);
        const UsageHistoryEntry &message = store.history().at(0);
        EXPECT_EQ(blank.kind, c.kind);
        EXPECT_EQ(blank.title, title);
        EXPECT_EQ(blank.summary, title);
        EXPECT_EQ(blank.fullText, QString());
        EXPECT_EQ(blank.context.appName, QStringLiteral("Editor"));
        EXPECT_EQ(blank.context.requestID, QStringLiteral("req-9"));
        EXPECT_EQ(blank.context.deviceID, QStringLiteral("device-1"));
        EXPECT_EQ(blank.timestamp, now);
        EXPECT_EQ(blank.context.extra,
                  (QMap<QString, QString>{{QStringLiteral("status"), QStringLiteral("failure")},
                                          {QStringLiteral("type"), QString::fromLatin1(c.type)}}));
        EXPECT_EQ(message.summary, QStringLiteral("it broke"));
        EXPECT_EQ(message.fullText, QStringLiteral("it broke"));
        EXPECT_EQ(store.metrics(), before);
        store.waitForWrites();
        EXPECT_EQ(storedArray(defaults, UsageStore::historyKey).size(), 2);
    }
}

// A spoken command that was not carried out keeps what was said, after its message in the summary
// and as its full text, and names the dictation's session. It is its request's one entry: a later
// failure of the same request's command takes its place, while other requests' entries and other
// kinds of entry stay. Without words or a session it is the voice agent's plain failure.
TEST_F(UsageStoreTest, ACommandFailureKeepsWhatWasSaidAndStaysTheOneEntryOfItsRequest)
{
    UsageStore store(defaults, QStringLiteral("device-1"), clock());
    store.resetAll();
    const std::optional<QString> editor = QStringLiteral("Editor");
    store.recordVoiceAgentFailure(QStringLiteral("another dictation's"), editor, QStringLiteral("req-0"));
    store.recordPolishingFailure(QStringLiteral("polishing"), editor, QStringLiteral("req-1"));
    store.recordVoiceAgentFailure(QStringLiteral("first"), editor, QStringLiteral("req-1"), QStringLiteral("make it formal"),
                                  QStringLiteral("session-1"));
    QSignalSpy changes(&store, &UsageStore::historyChanged);
    store.recordVoiceAgentFailure(QStringLiteral(" not applied \n"), editor, QStringLiteral("req-1"),
                                  QStringLiteral("  make it formal\n"), QStringLiteral("session-1"));

    EXPECT_EQ(changes.size(), 1);
    ASSERT_EQ(store.history().size(), 3);
    const UsageHistoryEntry &row = store.history().at(0);
    EXPECT_EQ(row.kind, Kind::voiceAgentFailure);
    EXPECT_EQ(row.title, localizedString(QStringLiteral("usage_dashboard_voice_agent_failed")));
    EXPECT_EQ(row.summary,
              localizedFormat(QStringLiteral("usage_store_command_failure_with_speech_format"),
                              {QStringLiteral("not applied"), QStringLiteral("make it formal")}));
    EXPECT_EQ(row.fullText, QStringLiteral("make it formal"));
    EXPECT_EQ(row.context.appName, editor);
    EXPECT_EQ(row.context.requestID, QStringLiteral("req-1"));
    EXPECT_EQ(row.context.extra,
              (QMap<QString, QString>{{QStringLiteral("status"), QStringLiteral("failure")},
                                      {QStringLiteral("type"), QStringLiteral("voiceAgent")},
                                      {QStringLiteral("sessionId"), QStringLiteral("session-1")}}));
    EXPECT_EQ(store.history().at(1).kind, Kind::polishingFailure);
    EXPECT_EQ(store.history().at(2).context.requestID, QStringLiteral("req-0"));

    store.recordVoiceAgentFailure(QStringLiteral("not applied"), std::nullopt, QStringLiteral("req-2"), QStringLiteral("  "));
    const UsageHistoryEntry &plain = store.history().at(0);
    EXPECT_EQ(plain.summary, QStringLiteral("not applied"));
    EXPECT_EQ(plain.fullText, QStringLiteral("not applied"));
    EXPECT_FALSE(plain.hasExtra(QStringLiteral("sessionId")));

    store.waitForWrites();
    UsageStore restarted(defaults, QStringLiteral("device-1"), clock());
    EXPECT_EQ(restarted.history(), store.history());
}

TEST(UsageStoreWords, CountsWordsAtSeparatorsAndEveryCJKCharacter)
{
    const std::pair<const char *, qint64> cases[] = {
        {"", 0},
        {"   ", 0},
        {"Hello, world!", 2},
        {"don't stop", 3},
        {"e-mail 3.14", 4},
        {"a + b", 3},
        {"你好，世界！", 4},
        {"Hello 世界", 7},
        {"カタカナ", 4},
        {"한국어 텍스트", 6},
        {"👍🏽 ok", 2},
        {"好👍🏽", 3},
        {"line\u2028break\tand\u0085more", 4},
        {"«quoted» (parens) [x]", 3},
    };
    for (const auto &[text, words] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UsageStore::wordCount(QString::fromUtf8(text)), words);
    }
}

TEST(UsageStoreSummary, TrimsAndCutsAtEightHundredCharacters)
{
    LocalizationManager::resetSharedForTesting();
    const QString thumbs = QStringLiteral("👍🏽");
    const QString exact = QString(QLatin1Char('a')).repeated(799) + thumbs;
    const QString longer = QString(QLatin1Char('b')).repeated(799) + QStringLiteral(" c");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  hi \n"), QStringLiteral("hi")},
        {QStringLiteral(" \n\t "), localizedString(QStringLiteral("usage_empty_content"))},
        {QStringLiteral("\n") + exact + QStringLiteral(" "), exact},
        // The 800th character is the space, trimmed away after the cut.
        {longer, QString(QLatin1Char('b')).repeated(799)},
    };
    for (const auto &[text, summary] : cases) {
        SCOPED_TRACE(text.left(20).toStdString());
        EXPECT_EQ(UsageStore::summary(text), summary);
    }
    EXPECT_NE(localizedString(QStringLiteral("usage_empty_content")), QStringLiteral("usage_empty_content"));
}

TEST(UsageStoreExtras, ContextExtraNamesTheModeAndANonEmptySession)
{
    using Map = QMap<QString, QString>;
    EXPECT_EQ(UsageStore::makeContextExtra(true, QString()), (Map{{QStringLiteral("mode"), QStringLiteral("polished")}}));
    EXPECT_EQ(UsageStore::makeContextExtra(false, std::nullopt), (Map{{QStringLiteral("mode"), QStringLiteral("raw")}}));
    EXPECT_EQ(UsageStore::makeContextExtra(false, QStringLiteral(" ")),
              (Map{{QStringLiteral("mode"), QStringLiteral("raw")}, {QStringLiteral("sessionId"), QStringLiteral(" ")}}));
}

TEST(UsageStoreMetrics, ADictationAddsItsTimeWordsAndTheTypingTimeItSaved)
{
    const UsageMetrics start = UsageMetrics::fresh(at(0));
    struct Case
    {
        const char *name;
        qint64 words;
        double seconds;
        double seconds_total;
        double saved;
    };
    const Case cases[] = {
        {"40 words in 10 s save 50 s", 40, 10, 10, 50},
        {"a slow dictation saves nothing", 2, 30, 30, 0},
        {"a negative duration counts 0", 4, -5, 0, 6},
        {"no words save nothing", 0, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UsageMetrics next = start.addingDictation(c.words, c.seconds, at(99));
        EXPECT_EQ(next.totalDictationSeconds, c.seconds_total);
        EXPECT_EQ(next.totalDictationWords, c.words);
        EXPECT_EQ(next.totalDictationSessions, 1);
        EXPECT_DOUBLE_EQ(next.estimatedTypingSecondsSaved, c.saved);
        EXPECT_EQ(next.lastUpdatedAt, at(99));
    }
}

} // namespace
