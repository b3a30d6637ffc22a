#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class AudioInputDeviceManager;
class GlobalKeyboard;
class HotkeyCaptureSlotState;
class HotkeyTooltipState;
class RecordingViewModel;
class SettingsNestedToggleCard;
class SettingsViewModel;

// The settings tab's card: the two dictation shortcuts, five behaviour switches and the
// microphone row. It keeps nothing of its own: each switch shows a value of the settings model
// and hands a flip to the model's setter, then shows what the model holds.
class SettingsCardView final : public QWidget
{
    Q_OBJECT

public:
    // What the card's rows work with; all of it outlives the card.
    struct Context
    {
        SettingsViewModel &settings;
        AudioInputDeviceManager &inputDeviceManager;
        RecordingViewModel &recording;
        GlobalKeyboard &keyboard;
    };

    // The capture slot and the tooltip are the panel's. `onMicTestTapped` runs on the microphone
    // row's test button.
    SettingsCardView(Context context, HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip,
                     std::function<void()> onMicTestTapped, QWidget *parent = nullptr);

    // How far the nested card reaches beyond the column; the card keeps that much room at its sides.
    static constexpr int nestedCardExpansion = 12;

private:
    QWidget *keyboardSection(HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip);
    QWidget *applicationSection();
    QWidget *microphoneSection(std::function<void()> onMicTestTapped);
    QWidget *toggleRow(const char *titleKey, const char *subtitleKey, std::function<bool()> get, std::function<void(bool)> set);
    void refresh();

    Context m_context;
    SettingsNestedToggleCard *m_suppressHome = nullptr;
    QList<std::function<void()>> m_refreshers;
};
