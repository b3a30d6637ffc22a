#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// The switch of every on/off setting: a rounded track with a white knob at its right end while
// on. A click flips it with a 0.18 s slide; a value set from outside shows at once.
class SettingsSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize trackSize{51, 31};
    static constexpr int knobSize = 27;
    static constexpr int horizontalPadding = 2;

    explicit SettingsSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return trackSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    void checkStateSet() override;

private:
    // 0 with the knob at the left end, 1 at the right end.
    qreal m_position = 0;
    QVariantAnimation m_slide;
};
