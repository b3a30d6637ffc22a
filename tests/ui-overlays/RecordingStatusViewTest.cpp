#include "ui/overlays/RecordingStatusView.h"

#include "tests/support/RunTask.h"
#include "ui/overlays/CapsuleIndicator.h"
#include "ui/overlays/CapsuleTextLine.h"
#include "ui/overlays/CircleButton.h"
#include "ui/overlays/DictationCapsuleView.h"
#include "ui/overlays/MeetingCapsuleView.h"
#include "ui/overlays/RecordingPalette.h"
#include "ui/overlays/RecordingStatusPresentation.h"

#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

MeetingOverlayState meeting(MeetingOverlayState::Phase phase)
{
    MeetingOverlayState state;
    state.phase = phase;
    state.primaryText = QStringLiteral("Weekly sync");
    return state;
}

class RecordingStatusViewTest : public ::testing::Test
{
protected:
    RecordingStatusViewTest()
    {
        view.resize(240, 110);
        view.show();
    }

    bool showsMeeting() const
    {
        return view.meetingCapsule()->isVisibleTo(&view) && !view.dictationCapsule()->isVisibleTo(&view);
    }
    bool showsDictation() const
    {
        return view.dictationCapsule()->isVisibleTo(&view) && !view.meetingCapsule()->isVisibleTo(&view);
    }
    // The model's change is drawn once the event loop has turned.
    bool waitForText(const QString &text) const
    {
        return testsupport::waitFor([&] { return view.dictationCapsule()->textLine()->text() == text; });
    }

    RecordingViewModel model;
    RecordingStatusView view{model};
};

TEST_F(RecordingStatusViewTest, PutsThe138By30CapsuleAtTheBottomCentre)
{
    EXPECT_EQ(view.capsuleShape().boundingRect(), QRectF(51, 80, 138, 30));
    EXPECT_TRUE(showsDictation());
}

TEST_F(RecordingStatusViewTest, RedrawsAfterTheModelChanges)
{
    model.setStatus(RecordingStatus::listening());
    model.setStreamingText(QStringLiteral("hello there"));
    ASSERT_TRUE(waitForText(QStringLiteral("hello there")));
    EXPECT_EQ(view.dictationCapsule()->indicator()->symbol(), std::nullopt);

    model.setStatus(RecordingStatus::error(QStringLiteral("No network")));
    ASSERT_TRUE(waitForText(QStringLiteral("No network")));
    ASSERT_TRUE(view.dictationCapsule()->indicator()->symbol());
    EXPECT_EQ(view.dictationCapsule()->indicator()->symbol()->name, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_TRUE(testsupport::waitFor([&] { return view.dictationCapsule()->displayedAccent() == RecordingPalette::red(); }));
}

TEST_F(RecordingStatusViewTest, TheCancelButtonShowsInHandsFreeModeAndRunsTheCancelHandler)
{
    EXPECT_FALSE(view.dictationCapsule()->cancelButton()->isVisibleTo(&view));
    int cancelled = 0;
    model.setStatus(RecordingStatus::listening());
    model.setHandsFreeActive(true, [&cancelled] { ++cancelled; });
    CircleButton *cancel = view.dictationCapsule()->cancelButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return cancel->isVisible(); }));
    EXPECT_EQ(cancel->toolTip(), localizedString(QStringLiteral("recording_status_handsfree_cancel_help")));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);

    // Without a handler the button does nothing.
    model.setHandsFreeActive(true, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);

    model.setHandsFreeActive(false, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !cancel->isVisible(); }));
}

TEST_F(RecordingStatusViewTest, SwitchesToTheMeetingOverlayAndBack)
{
    model.setMeetingOverlay(meeting(MeetingOverlayState::Phase::streaming));
    ASSERT_TRUE(testsupport::waitFor([&] { return showsMeeting(); }));
    EXPECT_EQ(view.meetingCapsule()->phaseLine()->text(), QStringLiteral("Weekly sync"));
    EXPECT_EQ(view.capsuleShape().boundingRect(), QRectF(51, 80, 138, 30));

    model.setStatus(RecordingStatus::listening());
    model.setMeetingOverlay(std::nullopt);
    ASSERT_TRUE(testsupport::waitFor([&] { return showsDictation(); }));
    EXPECT_TRUE(waitForText(localizedString(QStringLiteral("recording_status_listening"))));
}

TEST_F(RecordingStatusViewTest, TheStopButtonStopsALiveMeeting)
{
    int stops = 0;
    model.meetingStopHandler = [&stops] { ++stops; };
    model.setMeetingOverlay(meeting(MeetingOverlayState::Phase::summarizing));
    ASSERT_TRUE(testsupport::waitFor([&] { return showsMeeting(); }));
    CircleButton *stop = view.meetingCapsule()->stopButton();
    ASSERT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->toolTip(), localizedString(QStringLiteral("recording_status_meeting_stop_help")));
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(stops, 1);

    model.updateMeetingOverlay([](MeetingOverlayState &state) { state.phase = MeetingOverlayState::Phase::stopped; });
    EXPECT_TRUE(testsupport::waitFor([&] { return !stop->isVisible(); }));
}

TEST_F(RecordingStatusViewTest, ACompletedMeetingShowsItsActionsAsSymbolButtonsInOrder)
{
    QStringList ran;
    model.meetingOpenSummaryHandler = [&ran] { ran << QStringLiteral("summary"); };
    model.meetingOpenNotesHandler = [&ran] { ran << QStringLiteral("notes"); };
    model.meetingOpenTranscriptHandler = [&ran] { ran << QStringLiteral("transcript"); };
    model.meetingChatHandler = [&ran] { ran << QStringLiteral("chat"); };
    model.setMeetingOverlay(meeting(MeetingOverlayState::Phase::completed));
    ASSERT_TRUE(testsupport::waitFor([&] { return showsMeeting(); }));
    MeetingCapsuleView *capsule = view.meetingCapsule();
    ASSERT_EQ(capsule->actionButtons().size(), 4);
    EXPECT_FALSE(capsule->phaseLine()->isVisible()) << "no line of text beside the buttons";
    int previousRight = 0;
    for (QAbstractButton *button : capsule->actionButtons()) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_GT(button->x(), previousRight);
        previousRight = button->geometry().right();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(
        ran,
        (QStringList{QStringLiteral("summary"), QStringLiteral("notes"), QStringLiteral("transcript"), QStringLiteral("chat")}));
}

TEST_F(RecordingStatusViewTest, ACompletedMeetingWithoutHandlersIsAnEmptyPill)
{
    model.setMeetingOverlay(meeting(MeetingOverlayState::Phase::completed));
    ASSERT_TRUE(testsupport::waitFor([&] { return showsMeeting(); }));
    EXPECT_TRUE(view.meetingCapsule()->actionButtons().isEmpty());
    EXPECT_FALSE(view.meetingCapsule()->phaseLine()->isVisible());
    EXPECT_FALSE(view.meetingCapsule()->stopButton()->isVisible());

    // A handler set later shows at the next redraw.
    model.meetingChatHandler = [] {};
    model.setPreviewText(QStringLiteral("any published change"));
    EXPECT_TRUE(testsupport::waitFor([&] { return view.meetingCapsule()->actionButtons().size() == 1; }));
}

} // namespace
