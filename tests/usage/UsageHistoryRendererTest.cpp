#include "usage/UsageHistoryRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/usage/UsageEntries.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace usagetest;
using Kind = UsageHistoryEntry::Kind;

namespace {

const QString dot = QStringLiteral(" \u00B7 ");

class UsageHistoryRendererTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::resetSharedForTesting(); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }

    static QString text(const char *key) { return localizedString(QString::fromLatin1(key)); }
    static UsageHistoryEntry withApp(UsageHistoryEntry e, std::optional<QString> app)
    {
        e.context.appName = std::move(app);
        return e;
    }
    static UsageHistoryEntry remoteEntry(Kind kind, Extras extras)
    {
        UsageHistoryEntry e = entry(kind, 1'000, extras);
        e.context.extra->insert(QStringLiteral("remoteHistory"), QStringLiteral("true"));
        return e;
    }

    UsageHistoryRenderer renderer{RodaLogger(QStringLiteral("usage.dashboard"))};
    QDateTime now = at(1'000);
};

TEST_F(UsageHistoryRendererTest, LocalRowsTakeIconTitleAndFlagsFromTheirKind)
{
    struct Case
    {
        UsageHistoryEntry entry;
        const char *icon;
        QString title;
        bool anomaly;
    };
    UsageHistoryEntry meeting = entry(Kind::meeting, 1'000);
    meeting.title = QStringLiteral("Standup");
    const Case cases[] = {
        {withApp(dictation(1'000), QStringLiteral("Editor")), "waveform.circle.fill", QStringLiteral("Editor"), false},
        {withApp(dictation(1'000), QString()), "waveform.circle.fill", QString(), false},
        {dictation(1'000), "waveform.circle.fill", text("usage_dashboard_voice_input"), false},
        {withApp(entry(Kind::dictationFailure, 1'000), QStringLiteral("Editor")), "exclamationmark.triangle.fill",
         localizedFormat(QStringLiteral("usage_dashboard_voice_failed_format"), {QStringLiteral("Editor")}), true},
        {entry(Kind::dictationFailure, 1'000), "exclamationmark.triangle.fill", text("usage_dashboard_voice_input_failed"), true},
        {withApp(meeting, QStringLiteral("Editor")), "person.2.fill", QStringLiteral("Standup"), false},
        {entry(Kind::polishingFailure, 1'000), "sparkles.triangle.fill", text("usage_dashboard_cloud_polishing_failed"), true},
        {withApp(entry(Kind::injectionFailure, 1'000), QStringLiteral("Term")), "keyboard.badge.exclamationmark.fill",
         localizedFormat(QStringLiteral("usage_dashboard_injection_failed_format"), {QStringLiteral("Term")}), true},
        {entry(Kind::voiceAgentFailure, 1'000), "person.crop.circle.badge.exclamationmark.fill",
         text("usage_dashboard_voice_agent_failed"), true},
        {entry(Kind::meetingFailure, 1'000), "person.2.wave.2.triangle.fill", text("usage_dashboard_meeting_feature_failed"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.entry.kind).toStdString() + " " + c.title.toStdString());
        const UsageHistoryPresentation row = UsageHistoryRenderer::makeHistoryPresentation(c.entry, now);
        EXPECT_EQ(row.icon, QString::fromLatin1(c.icon));
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.isAnomaly, c.anomaly);
        EXPECT_EQ(row.isSuccessful, !c.anomaly);
        EXPECT_EQ(row.isTranscribeFailure, c.entry.kind == Kind::dictationFailure);
        EXPECT_EQ(row.id, c.entry.id);
    }
}

TEST_F(UsageHistoryRendererTest, ServerRowsAreTitledBySessionDeviceOrOutcome)
{
    struct Case
    {
        const char *name;
        UsageHistoryEntry entry;
        QString title;
        QString meta;
        bool anomaly;
    };
    const QString failed = text("usage_status_failed");
    const Case cases[] = {
        {"session title, completed status hidden",
         remoteEntry(Kind::dictation, {{"remoteTitle", "sess-1"}, {"deviceLabel", "Laptop"}, {"status", "completed"}}),
         QStringLiteral("sess-1"), QStringLiteral("Laptop"), false},
        {"device title, processing shown with the stage",
         remoteEntry(Kind::dictation,
                     {{"remoteTitle", ""}, {"deviceLabel", "Laptop"}, {"status", "processing"}, {"stage", "asr"}}),
         localizedFormat(QStringLiteral("usage_dashboard_remote_transcription_with_device_format"), {QStringLiteral("Laptop")}),
         QStringLiteral("Laptop") + dot + text("usage_status_processing") + dot + QStringLiteral("asr"), false},
        {"a failed record says so twice", remoteEntry(Kind::dictationFailure, {{"status", "failed"}}),
         text("usage_dashboard_remote_transcription_failed"), failed + dot + failed, true},
        {"a failed meeting record is no anomaly row", remoteEntry(Kind::meetingFailure, {{"status", "odd"}}),
         text("usage_dashboard_remote_transcription"), QStringLiteral("odd") + dot + failed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UsageHistoryPresentation row = UsageHistoryRenderer::makeHistoryPresentation(c.entry, now);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.meta, c.meta);
        EXPECT_EQ(row.isAnomaly, c.anomaly);
        EXPECT_EQ(row.icon,
                  c.entry.kind == Kind::dictationFailure ? QStringLiteral("exclamationmark.triangle.fill")
                                                         : QStringLiteral("waveform.circle.fill"));
    }
}

TEST_F(UsageHistoryRendererTest, MetaLineJoinsDurationWordsPlaceFailureAndType)
{
    UsageHistoryEntry spoken = withApp(dictation(1'000, {{"type", "voiceAgent"}}), QStringLiteral("Editor"));
    spoken.durationSeconds = 59.5;
    spoken.words = 12'000;
    UsageHistoryEntry meeting = withApp(entry(Kind::meeting, 1'000, {{"type", "meeting"}}), QStringLiteral("Editor"));
    meeting.context.windowTitle = QStringLiteral("Weekly");
    const UsageHistoryEntry polishing = entry(Kind::polishingFailure, 1'000, {{"type", "polishing"}});
    const UsageHistoryEntry unknownType = entry(Kind::injectionFailure, 1'000, {{"type", "other"}});
    for (const AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
        LocalizationManager::shared().setLanguage(language);
        SCOPED_TRACE(rawValue(language).toStdString());
        const QString seconds = localizedFormat(QStringLiteral("usage_duration_seconds"), {60});
        const QString words = localizedFormat(QStringLiteral("usage_dashboard_words_format"),
                                              {localizedFormat(QStringLiteral("usage_words_ten_thousand_format"), {1.2})});
        EXPECT_EQ(UsageHistoryRenderer::historyMeta(spoken),
                  seconds + dot + words + dot + QStringLiteral("Editor") + dot + QStringLiteral("Agent"));
        EXPECT_EQ(UsageHistoryRenderer::historyMeta(meeting),
                  QStringLiteral("Weekly") + dot + text("usage_history_meta_meeting"));
        EXPECT_EQ(UsageHistoryRenderer::historyMeta(polishing),
                  text("usage_status_failed") + dot + text("roda_dashboard_polishing"));
        EXPECT_EQ(UsageHistoryRenderer::historyMeta(unknownType), text("usage_status_failed"));
    }
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    EXPECT_EQ(UsageHistoryRenderer::historyMeta(polishing), QStringLiteral("Failed \u00B7 Polishing"));
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    EXPECT_EQ(UsageHistoryRenderer::historyMeta(polishing), QStringLiteral("失败 \u00B7 润色"));
}

TEST_F(UsageHistoryRendererTest, RiskBlockedContentIsHiddenAndRetryableRowsSaySo)
{
    UsageHistoryEntry blocked = withApp(dictation(1'000, {{"actionType", "Blocked"}}), QStringLiteral("Editor"));
    blocked.summary = QStringLiteral("secret");
    const UsageHistoryPresentation row = UsageHistoryRenderer::makeHistoryPresentation(blocked, now);
    EXPECT_EQ(row.title, text("usage_dashboard_content_hidden"));
    EXPECT_EQ(row.snippet, QString());
    EXPECT_TRUE(row.isRiskBlocked);
    EXPECT_EQ(row.meta, QStringLiteral("Editor"));

    const UsageHistoryEntry retry = entry(Kind::dictationFailure, 1'000, {{"retry_id", "ABC"}}, QStringLiteral("req"));
    const UsageHistoryPresentation retryRow = UsageHistoryRenderer::makeHistoryPresentation(retry, now);
    EXPECT_TRUE(retryRow.canRetry);
    EXPECT_EQ(retryRow.requestID, QStringLiteral("req"));
    EXPECT_EQ(retryRow.snippet, QStringLiteral("summary"));
    EXPECT_FALSE(
        UsageHistoryRenderer::makeHistoryPresentation(entry(Kind::dictationFailure, 1'000, {{"retry_id", ""}}), now).canRetry);
}

TEST_F(UsageHistoryRendererTest, PassesIndexRowsAndRewordTimesWithTheClockAndLanguage)
{
    LogCapture log;
    EXPECT_TRUE(renderer.renderHistory({}, now).isEmpty());
    EXPECT_TRUE(renderer.historyIndexByID().isEmpty());

    LocalizationManager::shared().setLanguage(AppLanguage::en);
    UsageHistoryEntry first = dictation(1'000);
    const UsageHistoryEntry second = dictation(900);
    QList<UsageHistoryPresentation> rows = renderer.renderHistory({first, second, first}, at(1'000 + 300));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).timestamp, QStringLiteral("5 minutes ago"));
    EXPECT_EQ(rows.at(1).timestamp, QStringLiteral("6 minutes ago"));
    EXPECT_EQ(renderer.historyIndexByID().value(first.id), 2);
    EXPECT_EQ(renderer.historyIndexByID().value(second.id), 1);

    // An unchanged entry keeps its row but its time follows the clock.
    rows = renderer.renderHistory({first, second}, at(1'000 + 7'200));
    EXPECT_EQ(rows.at(0).timestamp, QStringLiteral("2 hours ago"));

    // A changed extra builds the row again.
    first.context.extra = QMap<QString, QString>{{QStringLiteral("retry_id"), QStringLiteral("R")}};
    rows = renderer.renderHistory({first, second}, at(1'000 + 7'200));
    EXPECT_TRUE(rows.at(0).canRetry);

    // A language change words every row again.
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    rows = renderer.renderHistory({first, second}, at(1'000 + 86'400 * 3));
    EXPECT_EQ(rows.at(0).timestamp, QStringLiteral("3天前"));
    EXPECT_EQ(rows.at(0).title, QStringLiteral("语音输入"));
    EXPECT_EQ(renderer.historyIndexByID().size(), 2);

    const QStringList lines = log.messages(QStringLiteral("com.kesto.agent.usage.dashboard"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("] Rendered history: empty")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("] Rendered history count=3")));
}

TEST_F(UsageHistoryRendererTest, FingerprintCoversWhatARowShowsButNotIdOrFullText)
{
    const UsageHistoryEntry base = withApp(dictation(1'000, {{"a", "1"}}), QStringLiteral("Editor"));
    UsageHistoryEntry sameShown = base;
    sameShown.id = QUuid::createUuid();
    sameShown.fullText = QStringLiteral("other text");
    EXPECT_EQ(UsageHistoryRenderer::historyFingerprint(base), UsageHistoryRenderer::historyFingerprint(sameShown));

    const std::function<void(UsageHistoryEntry &)> changes[] = {
        [](UsageHistoryEntry &e) { e.timestamp = e.timestamp.addSecs(1); },
        [](UsageHistoryEntry &e) { e.summary += QLatin1Char('!'); },
        [](UsageHistoryEntry &e) { e.words = 3; },
        [](UsageHistoryEntry &e) { e.durationSeconds = 2.0; },
        [](UsageHistoryEntry &e) { e.kind = Kind::meeting; },
        [](UsageHistoryEntry &e) { e.context.requestID = QStringLiteral("r"); },
        [](UsageHistoryEntry &e) { e.context.extra->insert(QStringLiteral("a"), QStringLiteral("2")); },
    };
    for (const auto &change : changes) {
        UsageHistoryEntry changed = base;
        change(changed);
        EXPECT_NE(UsageHistoryRenderer::historyFingerprint(base), UsageHistoryRenderer::historyFingerprint(changed));
    }
}

} // namespace
