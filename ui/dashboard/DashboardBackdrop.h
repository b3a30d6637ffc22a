#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A shade over the whole window that catches the clicks meant for what lies under it; a click
// runs its action, when it has one.
class DashboardBackdrop final : public QWidget
{
    Q_OBJECT

public:
    DashboardBackdrop(qreal opacity, std::function<void()> onClick, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const qreal m_opacity;
    const std::function<void()> m_onClick;
    bool m_pressed = false;
};
