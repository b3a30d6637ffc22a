#pragma once

#include "ui/account-panel/AccountPanelSettingsTab.h"

#include "account-panel/MicrophoneLevelTest.h"

#include <memory>

class GlobalKeyboard;

// The account panel's settings tab: makes the settings card and the microphone test card, and
// owns the microphone level test they share. Destroying it ends a running test as its stop
// button does and frees the test's streams at once.
class AccountPanelSettingsTabContent final : public AccountPanelSettingsTab
{
public:
    // The services and the keyboard outlive the tab.
    AccountPanelSettingsTabContent(MicrophoneLevelTest::Services services, GlobalKeyboard &keyboard);
    ~AccountPanelSettingsTabContent() override;

    QWidget *makeSettingsCard(HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip, QWidget *parent) override;
    QWidget *makeMicrophoneTestCard(QWidget *parent) override;
    bool isMicrophoneTestRunning() const override;
    void finishMicrophoneTest() override;

    MicrophoneLevelTest &microphoneTest() const { return *m_microphoneTest; }

private:
    MicrophoneLevelTest::Services m_services;
    GlobalKeyboard &m_keyboard;
    std::unique_ptr<MicrophoneLevelTest> m_microphoneTest;
};
