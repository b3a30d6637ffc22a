#pragma once

#include <QColor>
#include <QWidget>

// A rounded rectangle of the dictionary page with a 1-point border whose colour its owner
// switches (grey, or red for an error), behind whatever its layout holds.
class DictionaryBorderedBox final : public QWidget
{
    Q_OBJECT

public:
    DictionaryBorderedBox(const QColor &fill, qreal cornerRadius, QWidget *parent = nullptr);

    const QColor &borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    qreal m_cornerRadius;
    QColor m_borderColor;
};
