#pragma once

#include <QAbstractButton>

#include <functional>

// A plain button of the toast cards: it draws nothing of its own but its label, which changes
// while the pointer is over it. It never takes the keyboard focus.
class HandsFreeToastButton : public QAbstractButton
{
public:
    // Draws the label into the button's rectangle; `hovering` tells whether the pointer is over it.
    using Label = std::function<void(QPainter &painter, const QRectF &rect, bool hovering)>;

    HandsFreeToastButton(QSize size, const QString &toolTip, Label label, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // Set by the pointer entering and leaving; settable directly to draw the hovered look.
    void setHovering(bool hovering);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QSize m_size;
    Label m_label;
    bool m_hovering = false;
};
