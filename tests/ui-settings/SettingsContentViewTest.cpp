#include "tests/settings/SettingsModelFixture.h"

#include "ui/settings/SettingsContentView.h"
#include "ui/settings/SettingsSliderGroup.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsSwitchRow.h"

#include "core/Localization.h"
#include "tests/support/RunTask.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using SettingsContentViewTest = SettingsModelTest;

TEST_F(SettingsContentViewTest, TheAdvancedCardFollowsItsSwitch)
{
    SettingsContentView page(*model, false);
    page.show();
    auto *advanced = page.findChild<QWidget *>(QStringLiteral("advancedCard"));
    auto *showAdvanced = page.findChild<SettingsSwitchRow *>(QStringLiteral("showAdvanced"));
    ASSERT_TRUE(advanced && showAdvanced);
    EXPECT_FALSE(advanced->isVisible());

    QSignalSpy stored(&page, &SettingsContentView::advancedSettingsEnabledChanged);
    QTest::mouseClick(&showAdvanced->toggle(), Qt::LeftButton);
    EXPECT_TRUE(advanced->isVisible());
    EXPECT_EQ(stored.size(), 1);

    // A click on the label changes nothing.
    QTest::mouseClick(&showAdvanced->label(), Qt::LeftButton);
    EXPECT_TRUE(advanced->isVisible());
}

// Switches change the model only; Fn long press acts at once and shows what the model kept.
TEST_F(SettingsContentViewTest, SwitchesChangeTheModelAndFnLongPressActsAtOnce)
{
    SettingsContentView page(*model, false);
    page.show();
    const bool privacy = model->privacyModeEnabled();
    auto *privacyRow = page.findChild<SettingsSwitchRow *>(QStringLiteral("roda_dashboard_settings_privacy_mode"));
    QTest::mouseClick(&privacyRow->toggle(), Qt::LeftButton);
    EXPECT_EQ(model->privacyModeEnabled(), !privacy);
    EXPECT_EQ(settingsStore->settings().privacyModeEnabled, privacy);

    auto *holdDelay = page.findChild<SettingsSliderGroup *>(QStringLiteral("holdDelay"));
    auto *fnRow = page.findChild<SettingsSwitchRow *>(QStringLiteral("roda_dashboard_settings_fn_long_press"));
    EXPECT_TRUE(holdDelay->isVisible());
    QTest::mouseClick(&fnRow->toggle(), Qt::LeftButton);
    EXPECT_FALSE(settingsStore->settings().useFnLongPress);
    EXPECT_FALSE(holdDelay->isVisible());

    // Refused by the model (the hands-free shortcut is Fn): the switch springs back.
    model->updateHandsFreeHotkey(HotkeyDescriptor::fnKey());
    QTest::mouseClick(&fnRow->toggle(), Qt::LeftButton);
    EXPECT_FALSE(fnRow->toggle().isChecked());

    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("saveChanges")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([this, privacy] { return settingsStore->settings().privacyModeEnabled != privacy; }));
}

TEST(SettingsSliderGroupTest, ValuesShowInWholeMillisecondsTruncated)
{
    const auto text = [](qint64 ms) { return localizedFormat(QStringLiteral("roda_dashboard_duration_milliseconds"), {ms}); };
    EXPECT_EQ(SettingsSliderGroup::millisecondsText(0.25), text(250));
    EXPECT_EQ(SettingsSliderGroup::millisecondsText(0.0999999), text(99));
    EXPECT_EQ(SettingsSliderGroup::millisecondsText(0.01), text(10));
}
