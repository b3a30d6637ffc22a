#include "tests/input/ManualHotkeyScheduler.h"
#include "tests/settings/SettingsModelFixture.h"
#include "tests/support/LanguageFollowing.h"

#include "ui/settings/EditableHotkeyArea.h"
#include "ui/settings/HotkeyCaptureSlotState.h"
#include "ui/settings/HotkeySettingsRow.h"
#include "ui/settings/HotkeyTooltipState.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "overlays/RecordingViewModel.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace {

using Kind = HotkeySettingsRow::Status::Kind;
constexpr HotkeyDescriptor optionK{40, HotkeyDescriptor::optionFlag};

} // namespace

// The two rows of a host over one capture slot, the model's hotkey manager on a hand-driven clock.
class HotkeySettingsRowTest : public SettingsModelTest
{
protected:
    void SetUp() override
    {
        SettingsModelTest::SetUp();
        model.reset();
        hotkeyManager = std::make_unique<HotkeyManager>(keyboard, inputSources, RodaLogger(QStringLiteral("hotkey")), clock);
        hotkeyManager->onKeyDown = [this] { ++keyDowns; };
        model = makeModel();
        settle();
        voice = std::make_unique<HotkeySettingsRow>(HotkeyCaptureSlot::voice, *model, captureSlot, tooltips, recording, keyboard);
        handsFree = std::make_unique<HotkeySettingsRow>(HotkeyCaptureSlot::handsFree, *model, captureSlot, tooltips, recording,
                                                        keyboard);
    }

    void TearDown() override
    {
        voice.reset();
        handsFree.reset();
        SettingsModelTest::TearDown();
    }

    std::shared_ptr<ManualHotkeyScheduler> clock = std::make_shared<ManualHotkeyScheduler>();
    HotkeyCaptureSlotState captureSlot;
    HotkeyTooltipState tooltips;
    RecordingViewModel recording;
    std::unique_ptr<HotkeySettingsRow> voice;
    std::unique_ptr<HotkeySettingsRow> handsFree;
    int keyDowns = 0;
};

TEST_F(HotkeySettingsRowTest, OneRowRecordsAtATime)
{
    voice->startRecording();
    EXPECT_TRUE(voice->isRecording());
    EXPECT_TRUE(voice->field().state().isRecording);

    handsFree->startRecording();
    EXPECT_EQ(captureSlot.slot(), HotkeyCaptureSlot::handsFree);
    EXPECT_FALSE(voice->isRecording());
    EXPECT_EQ(voice->status().kind, Kind::idle);
    EXPECT_FALSE(voice->field().state().isRecording);
    EXPECT_EQ(handsFree->status().kind, Kind::listening);

    handsFree->finishRecording();
    EXPECT_EQ(captureSlot.slot(), std::nullopt);
}

TEST_F(HotkeySettingsRowTest, NoRecordingWhileADictationIsUnderWay)
{
    int blocked = 0;
    QObject context;
    NotificationCenter::defaultCenter().observe(NotificationName::flowHotkeyEditingBlockedToast, &context,
                                                [&blocked](const QVariantMap &) { ++blocked; });
    struct Case
    {
        const char *name;
        RecordingStatus status;
        bool records;
    };
    const QList<Case> cases{
        {"listening", RecordingStatus::listening(), false},
        {"transcribing", RecordingStatus::transcribing(), false},
        {"polishing", RecordingStatus::polishing(), false},
        {"task processing", RecordingStatus::taskProcessing(), true},
        {"after an error", RecordingStatus::error(QStringLiteral("no microphone")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        captureSlot.setSlot(std::nullopt);
        blocked = 0;
        recording.setStatus(c.status);
        voice->startRecording();
        settle();
        EXPECT_EQ(voice->isRecording(), c.records);
        EXPECT_EQ(blocked, c.records ? 0 : 1);
    }
}

// A captured shortcut goes to the model, and the keys just pressed start no dictation for 0.3 s.
TEST_F(HotkeySettingsRowTest, ACaptureIsPassedOnAndMutesTheShortcutBriefly)
{
    voice->startRecording();
    voice->capture(optionK);
    EXPECT_EQ(model->hotkeyDescriptor(), optionK);
    EXPECT_EQ(captureSlot.slot(), std::nullopt);
    EXPECT_EQ(voice->status().kind, Kind::idle);
    settle(); // the model registers the new shortcut
    clock->runDue();
    ASSERT_TRUE(keyboard.registrations.contains(HotkeyManager::dictationHotkeyID));

    Q_EMIT keyboard.shortcutPressed(HotkeyManager::dictationHotkeyID);
    Q_EMIT keyboard.shortcutReleased(HotkeyManager::dictationHotkeyID);
    clock->advance(0.29);
    EXPECT_EQ(keyDowns, 0);

    clock->advance(0.02);
    Q_EMIT keyboard.shortcutPressed(HotkeyManager::dictationHotkeyID);
    clock->runDue();
    EXPECT_EQ(keyDowns, 1);
}

TEST_F(HotkeySettingsRowTest, RefusedCapturesShowWhyAndPassNothing)
{
    handsFree->startRecording();
    const HotkeyDescriptor threeKeys{40, HotkeyDescriptor::controlFlag | HotkeyDescriptor::optionFlag};
    handsFree->capture(threeKeys);
    EXPECT_EQ(handsFree->status().kind, Kind::tooManyKeys);
    EXPECT_EQ(handsFree->errorLine(), localizedString(QStringLiteral("account_panel_hotkey_too_many_keys")));
    EXPECT_EQ(model->handsFreeHotkeyDescriptor(), HotkeyDescriptor::fnSpace());

    // A reserved shortcut keeps the row recording, with the reason under the field.
    const HotkeyDescriptor commandSpace{49, HotkeyDescriptor::commandFlag};
    handsFree->refuse({Kind::reserved, commandSpace});
    EXPECT_TRUE(handsFree->isRecording());
    EXPECT_EQ(handsFree->errorLine(),
              localizedFormat(QStringLiteral("account_panel_hotkey_reserved_format"), {commandSpace.displayString()}));
}

TEST_F(HotkeySettingsRowTest, TokensDisablingAndTheModelsErrors)
{
    EXPECT_EQ(voice->tokens(), QList<HotkeyToken>{HotkeyToken::chip(QStringLiteral("fn"))});
    EXPECT_TRUE(voice->field().state().offersDisable);
    EXPECT_TRUE(handsFree->field().state().offersDisable);

    handsFree->disableShortcut();
    EXPECT_TRUE(handsFree->field().state().isDisabled);
    EXPECT_FALSE(voice->field().state().offersDisable);
    EXPECT_EQ(handsFree->subtitle(), localizedString(QStringLiteral("account_panel_handsfree_hotkey_setup_hint")));

    // Refused by the model: its message shows under the row, but not while it records.
    voice->disableShortcut();
    EXPECT_EQ(voice->errorLine(), localizedString(QStringLiteral("settings_viewmodel_hotkey_disable_mutual_exclusion")));
    voice->startRecording();
    EXPECT_TRUE(voice->errorLine().isEmpty());
    voice->finishRecording();

    model->setUseFnLongPress(false);
    EXPECT_EQ(voice->tokens(), HotkeyToken::joined(HotkeyDescriptor{49, HotkeyDescriptor::controlFlag}.displayComponents()));
}

// Key names on PC keyboards are longer than the field's standard width was made for: a field
// widens until every key of its shortcut shows, and a short shortcut keeps the standard width.
TEST_F(HotkeySettingsRowTest, AFieldWidensUntilEveryKeyOfItsShortcutShows)
{
    model->updateHandsFreeHotkey(
        HotkeyDescriptor{49, HotkeyDescriptor::controlFlag | HotkeyDescriptor::optionFlag | HotkeyDescriptor::shiftFlag});
    EditableHotkeyArea &field = handsFree->field();
    const QFontMetricsF metrics(field.font());
    qreal keys = 0;
    for (const HotkeyToken &token : handsFree->tokens())
        keys += metrics.horizontalAdvance(token.shownText());
    EXPECT_GT(field.width(), keys);
    EXPECT_GT(field.width(), EditableHotkeyArea::fieldSize.width());

    model->updateHandsFreeHotkey(HotkeyDescriptor{49, HotkeyDescriptor::controlFlag});
    voice->startRecording();
    EXPECT_EQ(voice->field().width(), EditableHotkeyArea::fieldSize.width());
}

// Every label follows a change of the application language, without the page being made again.
TEST_F(HotkeySettingsRowTest, TextsFollowTheApplicationLanguage)
{
    EXPECT_TRUE(testsupport::followsTheLanguage(*voice, QStringLiteral("account_panel_settings_voice_hotkey_title")));
}
