#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class SettingsCard;
class SettingsSliderGroup;
class SettingsSwitchRow;
class SettingsViewModel;

// The settings page: the push-to-talk hotkey with its restore-default button, switches of input
// preferences and app behaviour, the hold-delay slider, the advanced timing card behind the
// show-advanced switch, and the save button. It keeps nothing of its own: every control shows a
// value of the settings model and changes it there; the values reach the stored settings on
// save, except Fn long press and restore default, which act at once.
class SettingsContentView final : public QWidget
{
    Q_OBJECT

public:
    // `model` outlives the page. The show-advanced flag belongs to the host, which stores it.
    SettingsContentView(SettingsViewModel &model, bool advancedSettingsEnabled, QWidget *parent = nullptr);

    bool advancedSettingsEnabled() const { return m_advancedSettingsEnabled; }
    void setAdvancedSettingsEnabled(bool enabled);

Q_SIGNALS:
    void advancedSettingsEnabledChanged(bool enabled);

private:
    SettingsCard *keyboardCard();
    SettingsCard *inputPreferencesCard();
    SettingsCard *appBehaviourCard();
    SettingsCard *advancedCard();
    QWidget *saveRow();
    SettingsSwitchRow *switchRow(const char *key, std::function<bool()> get, std::function<void(bool)> set);
    void refresh();

    SettingsViewModel &m_model;
    bool m_advancedSettingsEnabled;
    QLabel *m_hotkeyDescription = nullptr;
    SettingsSwitchRow *m_fnLongPress = nullptr;
    SettingsSliderGroup *m_holdDelay = nullptr;
    SettingsSwitchRow *m_showAdvanced = nullptr;
    SettingsCard *m_advanced = nullptr;
    SettingsSliderGroup *m_previewRefresh = nullptr;
    SettingsSliderGroup *m_minimumRecording = nullptr;
    QList<std::function<void()>> m_refreshers;
};
