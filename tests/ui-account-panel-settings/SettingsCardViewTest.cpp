#include "tests/account-panel/MicTestFixture.h"

#include "ui/account-panel/settings/SettingsCardView.h"
#include "ui/account-panel/settings/SettingsToggleRow.h"
#include "ui/settings/HotkeyCaptureSlotState.h"
#include "ui/settings/HotkeyTooltipState.h"
#include "ui/settings/SettingsSwitch.h"

#include "core/SettingsStore.h"

#include <QTest>

#include <gtest/gtest.h>

class SettingsCardViewTest : public MicTestFixture
{
protected:
    void SetUp() override
    {
        MicTestFixture::SetUp();
        card = std::make_unique<SettingsCardView>(SettingsCardView::Context{*model, *inputDeviceManager, recording, keyboard},
                                                  captureSlot, tooltip, [this] { ++micTestTaps; });
        card->resize(720, 900);
        card->show();
    }

    void TearDown() override
    {
        card.reset();
        MicTestFixture::TearDown();
    }

    SettingsToggleRow &row(const char *titleKey) const
    {
        auto *found = card->findChild<SettingsToggleRow *>(QString::fromLatin1(titleKey));
        EXPECT_NE(found, nullptr) << titleKey;
        return *found;
    }

    void flip(const char *titleKey)
    {
        QTest::mouseClick(&row(titleKey).toggle(), Qt::LeftButton);
        settle();
    }

    HotkeyCaptureSlotState captureSlot;
    HotkeyTooltipState tooltip;
    std::unique_ptr<SettingsCardView> card;
    int micTestTaps = 0;
};

TEST_F(SettingsCardViewTest, EachSwitchWritesThroughTheSettingsModel)
{
    struct Case
    {
        const char *titleKey;
        std::function<bool()> model;
        std::function<bool()> stored;
        const char *event; // the analytics event of a real change, if any
    };
    const QList<Case> cases{
        {"account_panel_settings_launch_title", [this] { return model->launchAtLogin(); },
         [this] { return settingsStore->settings().launchAtLogin; }, "autostart_toggle"},
        {"account_panel_settings_dock_title", [this] { return model->showAppInDock(); },
         [this] { return settingsStore->settings().showAppInDock; }, nullptr},
        {"account_panel_settings_persona_hotkey_title", [this] { return model->personaHotkeySwitchEnabled(); },
         [this] { return settingsStore->settings().personaHotkeySwitchEnabled.value_or(true); }, "persona_shortcut_toggle"},
        {"account_panel_settings_mute_other_audio_title", [this] { return model->muteOtherAudioDuringRecording(); },
         [this] { return settingsStore->settings().muteOtherAudioDuringRecording; }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.titleKey);
        const bool before = c.model();
        EXPECT_EQ(row(c.titleKey).toggle().isChecked(), before);
        const qsizetype eventsBefore = c.event ? events(QString::fromLatin1(c.event)).size() : 0;

        flip(c.titleKey);
        EXPECT_EQ(c.model(), !before);
        EXPECT_EQ(c.stored(), !before);
        EXPECT_EQ(row(c.titleKey).toggle().isChecked(), !before);
        if (c.event) {
            EXPECT_EQ(events(QString::fromLatin1(c.event)).size(), eventsBefore + 1);
        }

        flip(c.titleKey);
        EXPECT_EQ(c.model(), before);
        EXPECT_EQ(c.stored(), before);
    }
}

TEST_F(SettingsCardViewTest, TheSuppressHomeSwitchShowsOnlyUnderLaunchAtLogin)
{
    SettingsToggleRow &suppress = row("account_panel_settings_suppress_home_title");
    ASSERT_TRUE(model->silentHomeExperimentEnabled());
    if (model->launchAtLogin())
        flip("account_panel_settings_launch_title");
    EXPECT_FALSE(suppress.isVisible());

    flip("account_panel_settings_launch_title");
    EXPECT_TRUE(suppress.isVisible());
    flip("account_panel_settings_suppress_home_title");
    EXPECT_TRUE(model->suppressHomeOnAutoLaunch());
    EXPECT_EQ(settingsStore->settings().suppressHomeOnAutoLaunch, true);
    EXPECT_EQ(events(QStringLiteral("restart_show_homepage_toggle")).size(), 1);

    // Hidden with launch at login off, its value kept for when it returns.
    flip("account_panel_settings_launch_title");
    EXPECT_FALSE(suppress.isVisible());
    flip("account_panel_settings_launch_title");
    EXPECT_TRUE(suppress.isVisible());
    EXPECT_TRUE(suppress.toggle().isChecked());
}
