#pragma once

#include "audio/AudioTransportType.h"

#include <QWidget>

#include <functional>
#include <memory>

class AudioDeviceListObserver;
class AudioInputDeviceManager;
class QComboBox;
class RecordingViewModel;
class SettingsViewModel;

// The microphone row of the settings card: the menu of input devices, headed by the automatic
// choice, and the button that starts the level test. The menu shows and changes the settings
// model's choice. It cannot be opened while a dictation is under way or when there is no input
// device: a click then reports why through the input device manager's feedback handler. While
// the row is on screen it follows the sound server's device list.
class MicrophonePickerRow final : public QWidget
{
    Q_OBJECT

public:
    // The symbol shown after a device of this transport, empty for none.
    static QString transportSymbol(AudioTransportType type);
    // Where an entry keeps its transport symbol.
    static constexpr int transportSymbolRole = Qt::UserRole + 1;
    static constexpr int menuMaximumWidth = 260;

    // Everything but the row outlives it.
    MicrophonePickerRow(SettingsViewModel &settings, AudioInputDeviceManager &inputDeviceManager, RecordingViewModel &recording,
                        std::function<void()> onTestTapped, QWidget *parent = nullptr);
    ~MicrophonePickerRow() override;

    // The menu: each entry's data is the device's UID, empty for the automatic choice.
    QComboBox &menu() const { return *m_menu; }
    // Whether the menu is covered, so that a click reports instead of opening it.
    bool isMenuBlocked() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildMenu();
    void pick(int index);
    void reportBlockedClick();

    SettingsViewModel &m_settings;
    AudioInputDeviceManager &m_inputDeviceManager;
    RecordingViewModel &m_recording;
    QComboBox *m_menu;
    std::unique_ptr<AudioDeviceListObserver> m_deviceListObserver;
};
