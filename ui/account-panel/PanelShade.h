#pragma once

#include <QWidget>

#include <functional>

// A dimming layer over the panel: black at an opacity inside a rounded rectangle, taking every
// click on its whole rectangle and passing it to its action.
class PanelShade final : public QWidget
{
    Q_OBJECT

public:
    PanelShade(qreal opacity, qreal cornerRadius, std::function<void()> onClick, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_opacity;
    qreal m_cornerRadius;
    std::function<void()> m_onClick;
};
