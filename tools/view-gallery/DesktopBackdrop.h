#pragma once

#include <QWidget>

// A piece of a desktop with a window on it, for the overlays to be drawn over: their glass and
// translucent cards only show what they are against something behind them. The overlay is made a
// child of the backdrop and placed where the caller wants it.
class DesktopBackdrop : public QWidget
{
public:
    explicit DesktopBackdrop(QSize size);

    // Takes `overlay` as a child at `position` (top-left, in the backdrop's coordinates) and
    // returns it; the backdrop is then shown.
    QWidget *place(QWidget *overlay, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
};
