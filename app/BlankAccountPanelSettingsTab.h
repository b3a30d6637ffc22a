#pragma once

#include "ui/account-panel/AccountPanelSettingsTab.h"

// The account panel's settings tab while its card is not in the program: an empty card and no
// microphone test.
class BlankAccountPanelSettingsTab final : public AccountPanelSettingsTab
{
public:
    QWidget *makeSettingsCard(HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip, QWidget *parent) override;
    QWidget *makeMicrophoneTestCard(QWidget *parent) override;
    bool isMicrophoneTestRunning() const override { return false; }
    void finishMicrophoneTest() override {}
};
