#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// A titled slider over a duration in seconds, its value shown in whole milliseconds.
class SettingsSliderGroup final : public QWidget
{
    Q_OBJECT

public:
    SettingsSliderGroup(const QString &title, double minimum, double maximum, double step, QWidget *parent = nullptr);

    double value() const;
    // Shows `seconds` at the nearest step, announcing nothing.
    void setValue(double seconds);
    QSlider &slider() const { return *m_slider; }
    QString valueText() const;

    // The duration in whole milliseconds, truncated, as the value text.
    static QString millisecondsText(double seconds);

Q_SIGNALS:
    void valueChanged(double seconds);

private:
    double m_minimum;
    double m_step;
    double m_value = 0;
    QLabel *m_valueLabel;
    QSlider *m_slider;
};
