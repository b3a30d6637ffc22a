#include "tests/account-panel/MicTestFixture.h"

#include "ui/account-panel/settings/AccountPanelSettingsTabContent.h"
#include "ui/account-panel/settings/MicTestPopover.h"
#include "ui/settings/HotkeyCaptureSlotState.h"
#include "ui/settings/HotkeyTooltipState.h"

#include "core/Localization.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

class AccountPanelSettingsTabContentTest : public MicTestFixture
{
protected:
    void SetUp() override
    {
        MicTestFixture::SetUp();
        tab = std::make_unique<AccountPanelSettingsTabContent>(micTestServices(), keyboard);
    }

    void TearDown() override
    {
        host.reset();
        tab.reset();
        MicTestFixture::TearDown();
    }

    std::unique_ptr<AccountPanelSettingsTabContent> tab;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    HotkeyCaptureSlotState captureSlot;
    HotkeyTooltipState tooltip;
};

// The test button of the card starts the test, whose card follows it and whose stop ends it.
TEST_F(AccountPanelSettingsTabContentTest, TheCardsTestButtonAndTheTestCardDriveOneTest)
{
    int changes = 0;
    tab->onMicrophoneTestChanged = [&changes] { ++changes; };
    QWidget *card = tab->makeSettingsCard(captureSlot, tooltip, host.get());
    auto *testCard = qobject_cast<MicTestPopover *>(tab->makeMicrophoneTestCard(host.get()));
    ASSERT_NE(testCard, nullptr);
    host->resize(760, 1000);
    host->show();

    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("microphoneTestButton")), Qt::LeftButton);
    EXPECT_TRUE(tab->isMicrophoneTestRunning());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(testCard->deviceName(),
              localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"),
                              {QStringLiteral("Built-in Microphone")}));
    clock.runDue();
    playBlock();
    EXPECT_EQ(testCard->litBars(), MicTestPopover::defaultTotalBars);

    QTest::mouseClick(&testCard->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(tab->isMicrophoneTestRunning());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(testCard->litBars(), 0);
    EXPECT_EQ(micTestEvents().size(), 1);
}

TEST_F(AccountPanelSettingsTabContentTest, ClosingThePanelDuringATestEndsItAndFreesItsStreams)
{
    tab->microphoneTest().startMicTest();
    clock.runDue();
    clock.advance(0.9); // a silent stream, retired by the watchdog
    clock.advance(0.15);
    playBlock();
    tab.reset();
    EXPECT_EQ(backend.runningStreamCount(), 0);
    EXPECT_EQ(micTestEvents().size(), 1);
}
