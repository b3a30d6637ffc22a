#include "tests/dictation/CoordinatorFixture.h"

#include "dictation/LiveText.h"
#include "speech/ASRStreamingFinalMessage.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace {

using SegmentStyle = RecordingPreviewSegmentStyle;

QList<std::pair<QString, SegmentStyle>> shown(const QList<RecordingPreviewSegment> &segments)
{
    QList<std::pair<QString, SegmentStyle>> result;
    for (const RecordingPreviewSegment &segment : segments)
        result.append({segment.text, segment.style});
    return result;
}

StreamingFinalResult finalOf(const QString &sessionID, const QString &transcript = QStringLiteral("hello world"))
{
    StreamingFinalResult result;
    result.sessionID = sessionID;
    result.transcript = transcript;
    return result;
}

} // namespace

// The text shared with the previous preview (letters compared without regard to case) is shown as
// committed, in the new text's own letters; the changed tail as interim.
TEST_F(CoordinatorTest, LivePreviewCommitsWhatTheNewTextSharesWithThePreviousOne)
{
    struct Case
    {
        const char *name;
        QString previous;
        QString text;
        QList<std::pair<QString, SegmentStyle>> segments;
    };
    const Case cases[] = {
        {"grown by two",
         QStringLiteral("abcdefghi"),
         QStringLiteral("abcdefghijk"),
         {{QStringLiteral("abcdefghi"), SegmentStyle::committed}, {QStringLiteral("jk"), SegmentStyle::interim}}},
        {"case differs",
         QStringLiteral("hello"),
         QStringLiteral("HELLO there"),
         {{QStringLiteral("HELLO"), SegmentStyle::committed}, {QStringLiteral(" there"), SegmentStyle::interim}}},
        {"beginning rewritten", QStringLiteral("abc"), QStringLiteral("xbc"), {{QStringLiteral("xbc"), SegmentStyle::interim}}},
        {"first text", QString(), QStringLiteral("你好"), {{QStringLiteral("你好"), SegmentStyle::interim}}},
        {"unchanged", QStringLiteral("same"), QStringLiteral("  same\n"), {{QStringLiteral("same"), SegmentStyle::committed}}},
        {"blank", QStringLiteral("kept"), QStringLiteral(" \n"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recordingViewModel.setStreamingText(c.previous);
        coordinator().liveText().updatePreviewSegments(c.text);
        EXPECT_EQ(shown(recordingViewModel.previewSegments()), c.segments);
        EXPECT_EQ(recordingViewModel.streamingText(), c.text.trimmed().isEmpty() ? c.previous : c.text.trimmed());
    }
}

TEST_F(CoordinatorTest, APartialThatAddsNothingIsIgnored)
{
    LiveText &live = coordinator().liveText();
    live.handleStreamingPartial(QStringLiteral(" first words "));
    const auto segments = recordingViewModel.previewSegments();
    for (const QString &repeat : {QStringLiteral("first words\n"), QStringLiteral("   ")}) {
        live.handleStreamingPartial(repeat);
        EXPECT_EQ(recordingViewModel.previewSegments(), segments) << repeat.toStdString();
        EXPECT_EQ(state().lastStreamingText, QStringLiteral("first words"));
    }
}

// A final is stored for its own session unless that session lost its heartbeat or never
// connected; only the running dictation's final reaches its metrics. Every stored final is
// announced.
TEST_F(CoordinatorTest, AFinalIsStoredForItsSessionAndAppliedOnlyToTheRunningDictation)
{
    const QString running = QStringLiteral("running-session");
    const QString request = QStringLiteral("0123456789abcdef0123456789abcdef");
    struct Case
    {
        const char *name;
        QString sessionID;
        bool heartbeatLost;
        bool connectionFailed;
        bool stored;
        bool applied;
    };
    const Case cases[] = {
        {"running", running, false, false, true, true},
        {"an earlier dictation's", QStringLiteral("earlier-session"), false, false, true, false},
        {"heartbeat lost", running, true, false, false, false},
        {"never connected", running, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator().streaming().endAllSessions(QStringLiteral("next case"));
        StreamingSession &session = trackSession(c.sessionID);
        StreamingSession &other = trackSession(c.sessionID == running ? QStringLiteral("other-session") : running);
        state().activeDictationSessionID = running;
        state().activeRequestID = request;
        state().dictationMetrics.insert(request, DictationMetrics{});
        session.heartbeatLost = c.heartbeatLost;
        session.connectionFailed = c.connectionFailed;
        QSignalSpy announcements(&coordinator(), &RodaCoordinator::streamingStateChanged);

        StreamingFinalResult result = finalOf(c.sessionID);
        result.serverEndToFinalMs = 1250;
        coordinator().liveText().handleStreamingFinalResult(result);

        EXPECT_EQ(session.finalResult.has_value(), c.stored);
        EXPECT_EQ(session.completed, c.stored);
        EXPECT_FALSE(other.finalResult.has_value()) << "another session keeps its own (absent) final";
        EXPECT_EQ(announcements.count(), c.stored ? 1 : 0);
        EXPECT_EQ(state().dictationMetrics.value(request).serverProcessDuration, c.applied ? std::optional(1.25) : std::nullopt);
    }
}

// The final's payload reaches a trace with its texts as lengths only.
TEST(LiveTextPayload, TracesNoDictatedTextAndAtMost2000Characters)
{
    const QJsonObject payload{{QStringLiteral("session_id"), QStringLiteral("s-1")},
                              {QStringLiteral("text"), QStringLiteral("my secret words")},
                              {QStringLiteral("polish"),
                               QJsonObject{{QStringLiteral("status"), QStringLiteral("completed")},
                                           {QStringLiteral("text"), QStringLiteral("polished secret")}}},
                              {QStringLiteral("end_to_final_ms"), 125}};
    const QString traced = LiveText::payloadTraceText(payload);
    EXPECT_FALSE(traced.contains(QStringLiteral("secret")));
    EXPECT_TRUE(traced.contains(QStringLiteral("\"session_id\":\"s-1\"")));
    EXPECT_TRUE(traced.contains(QStringLiteral("\"status\":\"completed\"")));
    EXPECT_TRUE(traced.contains(QStringLiteral("\"text\":\"<15 chars>\"")));
    EXPECT_TRUE(traced.contains(QStringLiteral("125")));

    QJsonObject large;
    for (int index = 0; index < 300; ++index)
        large.insert(QStringLiteral("key%1").arg(index, 3, 10, QLatin1Char('0')), index);
    const QString cut = LiveText::payloadTraceText(large);
    EXPECT_EQ(cut.size(), 2003);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
}

TEST(StreamingFinalResultFromMessage, ReadsTheServerTimingLeniently)
{
    struct Case
    {
        const char *name;
        QJsonValue value;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"number", 1250, 1250.0},
        {"text", QStringLiteral("12.5"), 12.5},
        {"not a number", QStringLiteral("soon"), std::nullopt},
        {"absent", QJsonValue(QJsonValue::Undefined), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASRStreamingFinalMessage message;
        message.sessionID = QStringLiteral("s-1");
        message.transcript = QStringLiteral("text");
        message.polish = QJsonObject{{QStringLiteral("status"), QStringLiteral("completed")},
                                     {QStringLiteral("text"), QStringLiteral("Text.")}};
        QJsonObject raw;
        if (!c.value.isUndefined())
            raw.insert(QStringLiteral("end_to_final_ms"), c.value);
        message.rawPayload = raw;
        const StreamingFinalResult result = StreamingFinalResult::fromMessage(message);
        EXPECT_EQ(result.serverEndToFinalMs, c.expected);
        EXPECT_EQ(result.sessionID, QStringLiteral("s-1"));
        ASSERT_TRUE(result.polish.has_value());
        EXPECT_EQ(result.polish->text, QStringLiteral("Text."));
        EXPECT_FALSE(result.serverASRMs.has_value());
    }
}
