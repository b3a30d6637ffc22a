#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QPushButton;

// The card shown over the account panel while the microphone level test runs: the name of the
// microphone under test, a stop button and a meter of bars that light up from the left with the
// level. It holds no state of its own beyond what it is told to show.
class MicTestPopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultTotalBars = 13;
    static constexpr int maximumCardWidth = 380;

    // How many of `totalBars` bars a level lights: a level of 0.05 or more lights all of them,
    // a negative or not-a-number level none.
    static int litBarCount(float micLevel, int totalBars);

    explicit MicTestPopover(int totalBars = defaultTotalBars, QWidget *parent = nullptr);

    void setDeviceName(const QString &name);
    QString deviceName() const;
    // A change of the lit-bar count slides in over 0.1 s; other level changes show nothing new.
    void setMicLevel(float level);
    int litBars() const { return m_litBars; }
    QPushButton &stopButton() const { return *m_stop; }

Q_SIGNALS:
    void stopClicked();

private:
    class Meter;

    const int m_totalBars;
    int m_litBars = 0;
    QLabel *m_deviceName;
    QPushButton *m_stop;
    Meter *m_meter;
    QVariantAnimation m_barAnimation;
};
