#include "overlays/RecordingViewModel.h"

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

MeetingOverlayState overlayIn(MeetingOverlayState::Phase phase)
{
    MeetingOverlayState overlay;
    overlay.phase = phase;
    overlay.primaryText = QStringLiteral("Weekly sync");
    overlay.detailText = QStringLiteral("ended by the host");
    return overlay;
}

class RecordingViewModelTest : public ::testing::Test
{
protected:
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

TEST_F(RecordingViewModelTest, StartsIdleWithTheHintOfTheLanguageCurrentAtCreation)
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    RecordingViewModel model;
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);

    EXPECT_EQ(model.status(), RecordingStatus::idle());
    EXPECT_EQ(model.hotkeyDisplay(), QStringLiteral("Right Ctrl"));
    EXPECT_TRUE(model.isStreamingEnabled());
    EXPECT_FALSE(model.meetingOverlay());
    EXPECT_FALSE(model.meetingStopHandler);
    EXPECT_FALSE(model.handsFreeCancelHandler());
    EXPECT_EQ(model.hintText(), QStringLiteral("Hold Right Ctrl to talk"));
}

TEST_F(RecordingViewModelTest, ErrorsAreEqualWhenTheirMessagesAre)
{
    EXPECT_EQ(RecordingStatus::error(QStringLiteral("a")), RecordingStatus::error(QStringLiteral("a")));
    EXPECT_NE(RecordingStatus::error(QStringLiteral("a")), RecordingStatus::error(QStringLiteral("b")));
    EXPECT_NE(RecordingStatus::error(QString()), RecordingStatus::idle());
}

TEST_F(RecordingViewModelTest, SegmentsWithTheSameTextAreStillDistinct)
{
    const RecordingPreviewSegment first{QUuid::createUuid(), QStringLiteral("hi"), RecordingPreviewSegmentStyle::committed};
    RecordingPreviewSegment second = first;
    EXPECT_EQ(first, second);
    second.id = QUuid::createUuid();
    EXPECT_NE(first, second);
}

TEST_F(RecordingViewModelTest, ResetClearsTheDictationAndKeepsMirrorsOverlayAndPersona)
{
    RecordingViewModel model;
    model.setStatus(RecordingStatus::error(QStringLiteral("no network")));
    model.setPreviewText(QStringLiteral("preview"));
    model.setPreviewSegments({{QUuid::createUuid(), QStringLiteral("seg"), RecordingPreviewSegmentStyle::interim}});
    model.setStreamingText(QStringLiteral("stream"));
    model.setMeterLevel(0.5F);
    model.setPolishingProgress(0.7);
    model.setPills({{QUuid::createUuid(), QStringLiteral("Mic"), QStringLiteral("mic.fill"), RecordingStatusPillStyle::normal}});
    model.setActiveRequestID(QStringLiteral("r1"));
    model.setToastText(QStringLiteral("toast"));
    model.setHandsFreeActive(true, [] {});
    model.meetingStopHandler = [] {};
    model.meetingChatHandler = [] {};
    model.toastDismissHandler = [] {};
    model.setMeetingOverlay(overlayIn(MeetingOverlayState::Phase::streaming));
    model.setPrivacyModeEnabled(true);
    model.setHintText(QStringLiteral("hint"));
    model.setHotkeyDisplay(QStringLiteral("F5"));
    model.setStreamingEnabled(false);
    model.setActivePersona(PersonaDisplay{QStringLiteral("Boss"), QStringLiteral("briefcase.fill")});
    QSignalSpy statusSpy(&model, &RecordingViewModel::statusChanged);

    model.reset();

    EXPECT_EQ(statusSpy.count(), 1);
    EXPECT_EQ(model.status(), RecordingStatus::idle());
    EXPECT_TRUE(model.previewText().isEmpty());
    EXPECT_TRUE(model.previewSegments().isEmpty());
    EXPECT_TRUE(model.streamingText().isEmpty());
    EXPECT_EQ(model.meterLevel(), 0);
    EXPECT_EQ(model.polishingProgress(), 0);
    EXPECT_TRUE(model.pills().isEmpty());
    EXPECT_FALSE(model.activeRequestID());
    EXPECT_FALSE(model.toastText());
    EXPECT_FALSE(model.handsFreeActive());
    EXPECT_FALSE(model.handsFreeCancelHandler());
    EXPECT_FALSE(model.meetingStopHandler);
    EXPECT_FALSE(model.meetingChatHandler);

    EXPECT_TRUE(model.toastDismissHandler);
    EXPECT_EQ(model.meetingOverlay(), overlayIn(MeetingOverlayState::Phase::streaming));
    EXPECT_TRUE(model.privacyModeEnabled());
    EXPECT_EQ(model.hintText(), QStringLiteral("hint"));
    EXPECT_EQ(model.hotkeyDisplay(), QStringLiteral("F5"));
    EXPECT_FALSE(model.isStreamingEnabled());
    EXPECT_EQ(model.activePersona()->symbolName, QStringLiteral("briefcase.fill"));
}

TEST_F(RecordingViewModelTest, WritingAValueAnnouncesItOnceAndAnEqualValueNotAtAll)
{
    RecordingViewModel model;
    QSignalSpy willChange(&model, &RecordingViewModel::objectWillChange);
    QSignalSpy changed(&model, &RecordingViewModel::statusChanged);

    model.setStatus(RecordingStatus::listening());
    model.setStatus(RecordingStatus::listening());

    EXPECT_EQ(willChange.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<RecordingStatus>(), RecordingStatus::listening());
}

TEST_F(RecordingViewModelTest, HandsFreeTwiceWritesOnceAnnouncesTwiceAndKeepsTheSecondHandler)
{
    RecordingViewModel model;
    QSignalSpy willChange(&model, &RecordingViewModel::objectWillChange);
    QSignalSpy changed(&model, &RecordingViewModel::handsFreeActiveChanged);
    int firstCalls = 0;
    int secondCalls = 0;

    model.setHandsFreeActive(true, [&] { ++firstCalls; });
    model.setHandsFreeActive(true, [&] { ++secondCalls; });
    model.handsFreeCancelHandler()();

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(willChange.count(), 2);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);

    model.setHandsFreeActive(false, nullptr);
    EXPECT_FALSE(model.handsFreeActive());
    EXPECT_FALSE(model.handsFreeCancelHandler());
}

TEST_F(RecordingViewModelTest, MeetingOverlayChangesOnlyWhileOneIsShown)
{
    RecordingViewModel model;
    QSignalSpy willChange(&model, &RecordingViewModel::objectWillChange);
    model.updateMeetingOverlay([](MeetingOverlayState &overlay) { overlay.primaryText = QStringLiteral("x"); });
    model.noteMeetingWindowNotForeground();
    EXPECT_FALSE(model.meetingOverlay());
    EXPECT_EQ(willChange.count(), 0);

    model.setMeetingOverlay(overlayIn(MeetingOverlayState::Phase::summarizing));
    QSignalSpy changed(&model, &RecordingViewModel::meetingOverlayChanged);
    model.updateMeetingOverlay([](MeetingOverlayState &overlay) { overlay.phase = MeetingOverlayState::Phase::stopped; });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.meetingOverlay()->phase, MeetingOverlayState::Phase::stopped);
}

TEST_F(RecordingViewModelTest, WindowNotInFrontIsNotedOnLiveMeetingsOnly)
{
    using Phase = MeetingOverlayState::Phase;
    const QString note = localizedString(QStringLiteral("app_meeting_window_not_foreground_still_listening"));
    for (Phase phase :
         {Phase::connecting, Phase::streaming, Phase::summarizing, Phase::completed, Phase::stopped, Phase::error}) {
        RecordingViewModel model;
        model.setMeetingOverlay(overlayIn(phase));
        model.noteMeetingWindowNotForeground();
        const bool live = phase < Phase::completed;
        EXPECT_EQ(model.meetingOverlay()->detailText, live ? note : QStringLiteral("ended by the host")) << int(phase);
    }
}

} // namespace
