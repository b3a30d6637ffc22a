#pragma once

#include "ui/settings/HotkeyTooltipRaiser.h"

#include <QAbstractButton>

class HotkeyTooltipState;

// The dictionary page's image button: a 30 x 30 image in its own colours on a light rounded
// highlight while hovered, explaining itself in the page's tooltip.
class DictionaryTooltipIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    // `tooltips` outlives the button. An empty `tooltipText` shows no tooltip.
    DictionaryTooltipIconButton(const QString &imageName, const QString &tooltipText,
                                HotkeyTooltipDirection preferredTooltipDirection, HotkeyTooltipState &tooltips,
                                QWidget *parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    HotkeyTooltipRaiser m_tooltip;
};
