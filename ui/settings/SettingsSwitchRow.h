#pragma once

#include <QWidget>

class QLabel;
class SettingsSwitch;

// A setting's label and its switch at the far end; only the switch takes clicks.
class SettingsSwitchRow final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSwitchRow(const QString &label, QWidget *parent = nullptr);

    QLabel &label() const { return *m_label; }
    SettingsSwitch &toggle() const { return *m_switch; }

private:
    QLabel *m_label;
    SettingsSwitch *m_switch;
};
