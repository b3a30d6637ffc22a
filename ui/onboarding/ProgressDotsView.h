#pragma once

#include <QWidget>

// A row of step dots, the active one in the accent colour, centred in a 56 by 8 frame (scaled);
// more dots than fit overflow it equally on both sides.
class ProgressDotsView final : public QWidget
{
    Q_OBJECT

public:
    ProgressDotsView(int activeIndex, int total, qreal scale, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_activeIndex;
    int m_total;
    qreal m_scale;
};
