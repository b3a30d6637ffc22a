#pragma once

#include <QWidget>

class QLabel;
class SettingsSwitch;

// A setting with a one-line title, a subtitle that wraps onto as many lines as it needs, and
// its switch at the far end.
class SettingsToggleRow final : public QWidget
{
    Q_OBJECT

public:
    SettingsToggleRow(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QLabel &title() const { return *m_title; }
    QLabel &subtitle() const { return *m_subtitle; }
    SettingsSwitch &toggle() const { return *m_switch; }

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    SettingsSwitch *m_switch;
};
