#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"
#include "dictation/MeetingControl.h"
#include "meeting/MeetingSessionController.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class MeetingControlTest : public CoordinatorTest
{
protected:
    static MeetingContext meeting()
    {
        return MeetingContext{QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom"), QStringLiteral("Weekly"), QDateTime()};
    }

    // A transcript file open for a meeting, as a meeting session would leave it.
    void openTranscript()
    {
        transcriptPath = environment.root() + QStringLiteral("/meeting.md");
        state().meetingSession = std::make_shared<MeetingSessionController>(transcriptPath, meeting());
        state().activeMeetingContext = meeting();
        recordingViewModel.setMeetingOverlay(MeetingOverlayState{});
    }

    QString transcript() const
    {
        QFile file(transcriptPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QString endLine(const QString &reasonKey)
    {
        return QStringLiteral("> ")
            + localizedFormat(QStringLiteral("app_meeting_end_reason"), QVariantList{localizedString(reasonKey)});
    }

    QString transcriptPath;
};

TEST_F(MeetingControlTest, StopClearsEveryMeetingControlAndTellsTheListeners)
{
    int handlerCalls = 0;
    recordingViewModel.meetingStopHandler = [&handlerCalls] { ++handlerCalls; };
    recordingViewModel.meetingChatHandler = [&handlerCalls] { ++handlerCalls; };
    recordingViewModel.setMeetingOverlay(MeetingOverlayState{});
    recordingViewModel.setToastText(QStringLiteral("toast"));
    state().pendingMeetingStopReason = QStringLiteral("left");
    state().lastMeetingArtifacts = MeetingArtifactsSnapshot{};
    QList<bool> stateChanges;
    QList<bool> artifactsPresent;
    state().onMeetingStateChanged = [&stateChanges](bool live) { stateChanges.append(live); };
    state().onMeetingArtifactsChanged = [&artifactsPresent](const std::optional<MeetingArtifactsSnapshot> &artifacts) {
        artifactsPresent.append(artifacts.has_value());
    };
    QSignalSpy willChange(&recordingViewModel, &RecordingViewModel::objectWillChange);

    coordinator().meetingControl().cleanUpOnStop();

    EXPECT_FALSE(recordingViewModel.meetingStopHandler);
    EXPECT_FALSE(recordingViewModel.meetingOpenSummaryHandler);
    EXPECT_FALSE(recordingViewModel.meetingOpenNotesHandler);
    EXPECT_FALSE(recordingViewModel.meetingOpenTranscriptHandler);
    EXPECT_FALSE(recordingViewModel.meetingChatHandler);
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_GE(willChange.size(), 2);
    EXPECT_FALSE(recordingViewModel.meetingOverlay());
    EXPECT_FALSE(state().pendingMeetingStopReason);
    EXPECT_FALSE(state().lastMeetingArtifacts);
    EXPECT_EQ(stateChanges, QList<bool>{false});
    EXPECT_EQ(artifactsPresent, QList<bool>{false});
    state().onMeetingStateChanged = nullptr;
    state().onMeetingArtifactsChanged = nullptr;
}

TEST_F(MeetingControlTest, StopWithoutAnyMeetingLeavesTheHandlersAbsent)
{
    coordinator().stop();
    EXPECT_FALSE(recordingViewModel.meetingStopHandler);
    EXPECT_FALSE(recordingViewModel.meetingChatHandler);
    EXPECT_FALSE(recordingViewModel.meetingOverlay());
}

TEST_F(MeetingControlTest, StopClosesAnOpenTranscriptWithTheAppStoppedReason)
{
    openTranscript();

    coordinator().stop();

    EXPECT_FALSE(state().meetingSession);
    EXPECT_FALSE(state().activeMeetingContext);
    EXPECT_TRUE(transcript().contains(endLine(QStringLiteral("app_meeting_stop_reason_app_stopped")) + QLatin1Char('\n')));
    EXPECT_TRUE(transcript().contains(QStringLiteral("---")));
}

TEST_F(MeetingControlTest, EndingAMeetingWithATranscriptClosesItAndHidesTheOverlayLater)
{
    openTranscript();

    coordinator().meetingControl().endMeeting(QStringLiteral("done"));

    EXPECT_FALSE(state().meetingSession);
    EXPECT_FALSE(state().pendingMeetingStopReason);
    EXPECT_TRUE(transcript().contains(
        QStringLiteral("> ") + localizedFormat(QStringLiteral("app_meeting_end_reason"), QVariantList{QStringLiteral("done")})));
    ASSERT_TRUE(recordingViewModel.meetingOverlay());
    EXPECT_EQ(recordingViewModel.meetingOverlay()->primaryText,
              localizedString(QStringLiteral("app_meeting_transcription_ended")));
    clock->advance(2.9);
    EXPECT_TRUE(recordingViewModel.meetingOverlay());
    clock->advance(0.2);
    EXPECT_FALSE(recordingViewModel.meetingOverlay());
}

// The monitor's notices change nothing while meetings are suspended; a notice that a meeting
// window was left only matters to an open transcript.
TEST_F(MeetingControlTest, MeetingNoticesChangeNoState)
{
    MeetingControl &control = coordinator().meetingControl();
    LogCapture log;
    control.handleMeetingPrompt(meeting());
    control.handleMeetingEnded(meeting());
    control.handleFnDoubleTapTrigger();

    EXPECT_EQ(log.allText().count(QStringLiteral("会议功能已暂停，忽略会议提示")), 1);
    EXPECT_EQ(log.allText().count(QStringLiteral("会议功能已暂停，忽略 Fn 双击触发")), 1);
    EXPECT_FALSE(log.allText().contains(QStringLiteral("会议窗口暂时离开")));
    EXPECT_FALSE(state().activeMeetingContext);
    EXPECT_FALSE(recordingViewModel.meetingOverlay());

    openTranscript();
    recordingViewModel.updateMeetingOverlay(
        [](MeetingOverlayState &overlay) { overlay.phase = MeetingOverlayState::Phase::streaming; });
    control.handleMeetingEnded(meeting());
    EXPECT_TRUE(log.allText().contains(QStringLiteral("会议窗口暂时离开：Zoom")));
    EXPECT_EQ(recordingViewModel.meetingOverlay()->detailText,
              localizedString(QStringLiteral("app_meeting_window_not_foreground_still_listening")));
}

} // namespace
