#pragma once

#include <functional>

class HotkeyCaptureSlotState;
class HotkeyTooltipState;
class QWidget;

// The settings tab of the account panel as the panel sees it: the settings card, and the
// microphone test that the card starts and whose card the panel lays over itself while it runs.
// The panel places the views and ends the test when it disappears or leaves the tab.
class AccountPanelSettingsTab
{
public:
    virtual ~AccountPanelSettingsTab() = default;

    // The settings card; its hotkey rows share the panel's capture slot and tooltip.
    virtual QWidget *makeSettingsCard(HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip, QWidget *parent) = 0;
    // The card shown over the panel while a test runs.
    virtual QWidget *makeMicrophoneTestCard(QWidget *parent) = 0;
    virtual bool isMicrophoneTestRunning() const = 0;
    virtual void finishMicrophoneTest() = 0;

    // Called after every start and end of a test.
    std::function<void()> onMicrophoneTestChanged;
};
