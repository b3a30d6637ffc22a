#include "ui/overlays/MeetingCapsulePresentation.h"

#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"

#include <gtest/gtest.h>

using namespace MeetingCapsulePresentation;
using Phase = MeetingOverlayState::Phase;

namespace {

MeetingOverlayState overlay(Phase phase, QString primary = {}, std::optional<QString> secondary = std::nullopt)
{
    MeetingOverlayState state;
    state.phase = phase;
    state.primaryText = std::move(primary);
    state.secondaryText = std::move(secondary);
    return state;
}

QString localized(const char *key)
{
    return localizedString(QLatin1String(key));
}

TEST(MeetingCapsulePresentationTest, ThePhaseTextPrefersTheLiveLineThenThePrimaryTextThenThePhasesLabel)
{
    struct Case
    {
        const char *name;
        MeetingOverlayState state;
        QString text;
    };
    const Case cases[] = {
        {"streaming with a live line",
         overlay(Phase::streaming, QStringLiteral("Weekly sync"), QStringLiteral("  so the\n plan is ")),
         QStringLiteral("so the plan is")},
        {"streaming with a blank live line", overlay(Phase::streaming, QStringLiteral("Weekly\nsync"), QStringLiteral(" \n ")),
         QStringLiteral("Weekly sync")},
        {"a live line outside streaming", overlay(Phase::connecting, QStringLiteral("Weekly sync"), QStringLiteral("hello")),
         QStringLiteral("Weekly sync")},
        {"streaming with nothing", overlay(Phase::streaming, QString(), QStringLiteral(" ")),
         localized("recording_status_meeting_realtime")},
        {"connecting", overlay(Phase::connecting), localized("recording_status_meeting_realtime")},
        {"summarizing", overlay(Phase::summarizing), localized("recording_status_meeting_summarizing")},
        {"completed", overlay(Phase::completed), localized("recording_status_meeting_completed")},
        {"stopped", overlay(Phase::stopped), localized("recording_status_meeting_stopped")},
        {"error", overlay(Phase::error), localized("recording_status_meeting_failed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meetingPhaseText(c.state), c.text);
        MeetingOverlayState withDetail = c.state;
        withDetail.detailText = QStringLiteral("The meeting window is not in front");
        EXPECT_EQ(meetingPhaseText(withDetail), c.text) << "the detail is not shown";
    }
}

TEST(MeetingCapsulePresentationTest, OnlyALiveMeetingWithAStopHandlerHasAStopButton)
{
    RecordingViewModel model;
    int stops = 0;
    for (Phase phase : {Phase::connecting, Phase::streaming, Phase::summarizing, Phase::completed, Phase::stopped, Phase::error})
        EXPECT_FALSE(meetingStopButton(overlay(phase), model)) << int(phase) << " without a handler";

    model.meetingStopHandler = [&stops] { ++stops; };
    for (Phase phase : {Phase::connecting, Phase::streaming, Phase::summarizing}) {
        SCOPED_TRACE(int(phase));
        const std::optional<MeetingAction> button = meetingStopButton(overlay(phase), model);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->symbol, QStringLiteral("stop.fill"));
        EXPECT_EQ(button->title, localized("recording_status_meeting_stop_help"));
        button->action();
    }
    EXPECT_EQ(stops, 3);
    for (Phase phase : {Phase::completed, Phase::stopped, Phase::error})
        EXPECT_FALSE(meetingStopButton(overlay(phase), model)) << int(phase);
}

TEST(MeetingCapsulePresentationTest, ActionsFollowTheHandlersThatAreSetInTheirFixedOrder)
{
    RecordingViewModel model;
    EXPECT_TRUE(meetingActions(model).isEmpty());

    QStringList ran;
    model.meetingChatHandler = [&ran] { ran << QStringLiteral("chat"); };
    model.meetingOpenNotesHandler = [&ran] { ran << QStringLiteral("notes"); };
    QList<MeetingAction> actions = meetingActions(model);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).symbol, QStringLiteral("note.text"));
    EXPECT_EQ(actions.at(0).title, QStringLiteral("Notes"));
    EXPECT_EQ(actions.at(1).symbol, QStringLiteral("ellipsis.bubble.fill"));

    model.meetingOpenTranscriptHandler = [&ran] { ran << QStringLiteral("transcript"); };
    model.meetingOpenSummaryHandler = [&ran] { ran << QStringLiteral("summary"); };
    actions = meetingActions(model);
    QStringList symbols;
    QStringList titles;
    for (const MeetingAction &action : actions) {
        symbols << action.symbol;
        titles << action.title;
        action.action();
    }
    EXPECT_EQ(symbols,
              (QStringList{QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("note.text"),
                           QStringLiteral("text.justify.left"), QStringLiteral("ellipsis.bubble.fill")}));
    EXPECT_EQ(titles,
              (QStringList{localized("recording_status_meeting_action_summary"), QStringLiteral("Notes"),
                           localized("recording_status_meeting_action_transcript"),
                           localized("recording_status_meeting_action_assistant")}));
    EXPECT_EQ(
        ran,
        (QStringList{QStringLiteral("summary"), QStringLiteral("notes"), QStringLiteral("transcript"), QStringLiteral("chat")}));
    EXPECT_NE(actions.at(0).id, meetingActions(model).at(0).id) << "every action is made afresh";
}

} // namespace
