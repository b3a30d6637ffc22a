#pragma once

#include "ui/overlays/WideClickableButtonStyle.h"

#include <QAbstractButton>

class QGraphicsOpacityEffect;

// A button made of any label widget padded by its style: the whole padded rectangle takes the
// clicks, not only the label's text or icon, and the label dims slightly while the button is held
// down. It draws nothing of its own.
class WideClickableButton : public QAbstractButton
{
public:
    // Takes `label` over; the label no longer receives mouse events of its own.
    WideClickableButton(QWidget *label, WideClickableButtonStyle buttonStyle, QWidget *parent = nullptr);

    QWidget *label() const { return m_label; }
    WideClickableButtonStyle buttonStyle() const { return m_buttonStyle; }
    // 0.92 while held down, 1 otherwise.
    qreal labelOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followDownState();

    QWidget *m_label;
    WideClickableButtonStyle m_buttonStyle;
    QGraphicsOpacityEffect *m_dimming;
};
