#pragma once

#include <QColor>
#include <QWidget>

// The home page's thin scroll thumb, drawn over the trailing edge of its scroll area in place of
// the system's scroll bar; it takes no clicks.
class HomeScrollBar final : public QWidget
{
    Q_OBJECT

public:
    HomeScrollBar(qreal barWidth, QColor barColor, QWidget *parent = nullptr);

    void setGeometryValues(qreal contentHeight, qreal viewportHeight, qreal scrollOffset);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const qreal m_barWidth;
    const QColor m_barColor;
    qreal m_contentHeight = 0;
    qreal m_viewportHeight = 0;
    qreal m_scrollOffset = 0;
};
