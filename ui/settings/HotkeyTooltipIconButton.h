#pragma once

#include "ui/settings/HotkeyTooltipRaiser.h"

#include <QAbstractButton>
#include <QPixmap>

class HotkeyTooltipState;

// A small icon button that explains itself in its page's tooltip while the pointer is over it.
class HotkeyTooltipIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // `tooltips` outlives the button. An empty `help` shows no tooltip.
    HotkeyTooltipIconButton(const QString &iconName, const QString &fallbackSystemName, const QString &help,
                            HotkeyTooltipDirection preferredDirection, HotkeyTooltipState &tooltips, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {26, 40}; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_icon;
    HotkeyTooltipRaiser m_tooltip;
};

// A resource icon drawn as a template in `color` and `size`, our own symbol of that name, else
// null (the caller then draws its fallback).
QPixmap templateIconImage(const QString &name, const QColor &color, QSizeF size);
