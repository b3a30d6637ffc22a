#pragma once

#include <QColor>
#include <QWidget>

// A rounded rectangle filled with one colour, behind whatever its layout holds.
class RoundedBox final : public QWidget
{
    Q_OBJECT

public:
    RoundedBox(const QColor &fill, qreal cornerRadius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    qreal m_cornerRadius;
};
