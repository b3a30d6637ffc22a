#include "tests/dictation/CoordinatorFixture.h"

#include "dictation/SnapshotPreview.h"

#include <QUuid>

// Without a streaming session, the preview recognises snapshots of the recording at its interval
// (never more often than every 0.12 s) under a session id of its own, never the dictation's, and a
// failed snapshot leaves no offline copy.
class SnapshotPreviewTest : public CoordinatorTest
{
protected:
    void startRecording()
    {
        dictationSessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        state().activeRequestID = QStringLiteral("0123456789abcdef0123456789abcdef");
        state().activeDictationSessionID = dictationSessionID;
        state().minimumRecordingDuration = 0.2;
        state().previewRefreshInterval = 0.05;
        audioController->startRecordingInternal(false);
        state().isRecording = true;
        microphone.play(16000);
    }

    std::size_t connections() { return recognitionScript().connections().size(); }

    QString dictationSessionID;
};

TEST_F(SnapshotPreviewTest, SnapshotsShowTheirTextUnderTheirOwnSessionID)
{
    startRecording();
    recognitionScript().scriptAnswer(Script::Answer::final(QStringLiteral("snapshot words")));
    coordinator().snapshotPreview().schedulePreviewPolling();

    clock->advance(0.1);
    testsupport::flushPostedEvents();
    EXPECT_EQ(connections(), 0u) << "the interval never falls below 0.12 s";
    clock->advance(0.05);
    ASSERT_TRUE(waitFor([&] { return recordingViewModel.streamingText() == QStringLiteral("snapshot words"); }));

    ASSERT_EQ(connections(), 1u);
    EXPECT_NE(recognitionScript().lastConnection()->sessionID, dictationSessionID);
    EXPECT_EQ(state().lastStreamingText, QStringLiteral("snapshot words"));
    EXPECT_FALSE(state().previewInFlight);
    audioController->cancelRecording();
}

TEST_F(SnapshotPreviewTest, AFailedSnapshotKeepsNoOfflineCopyAndTheLoopGoesOn)
{
    startRecording();
    recognitionScript().scriptAnswer(Script::Answer::error({{QStringLiteral("code"), QStringLiteral("500")}}));
    coordinator().snapshotPreview().schedulePreviewPolling();

    clock->advance(0.12);
    ASSERT_TRUE(waitFor([&] { return connections() == 1u && !state().previewInFlight; }));
    EXPECT_TRUE(offlineStore->items().isEmpty());
    EXPECT_TRUE(recordingViewModel.streamingText().isEmpty());

    clock->advance(0.12);
    ASSERT_TRUE(waitFor([&] { return recordingViewModel.streamingText() == Script::defaultFinalText; }));
    EXPECT_EQ(connections(), 2u);
    EXPECT_TRUE(offlineStore->items().isEmpty());
    audioController->cancelRecording();
}

TEST_F(SnapshotPreviewTest, NoSnapshotIsTakenWhileStreamingIsOff)
{
    startRecording();
    recordingViewModel.setStreamingEnabled(false);
    coordinator().snapshotPreview().schedulePreviewPolling();
    EXPECT_FALSE(state().previewTask.isActive());
    audioController->cancelRecording();
}
