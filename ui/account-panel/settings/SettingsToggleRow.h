#pragma once

#include <QWidget>

class SettingsSwitch;

// A setting with a one-line title, a subtitle that wraps onto as many lines as it needs, and
// its switch at the far end.
class SettingsToggleRow final : public QWidget
{
    Q_OBJECT

public:
    SettingsToggleRow(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    SettingsSwitch &toggle() const { return *m_switch; }

private:
    SettingsSwitch *m_switch;
};
