#pragma once

#include <QWidget>

class DashboardWindowState;
class HomeScrollBar;
class QScrollArea;

// Scrolls the home page's content vertically without the system's scroll bars, draws the page's
// own thin scroll bar over the trailing edge, reports the visible height to the window's home
// scroll state and every pointer movement in the window to the scroll-activity store.
class HomeScrollViewContainer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal barWidth = 5;
    static constexpr int barTrailingInset = 7;

    HomeScrollViewContainer(DashboardWindowState &state, QWidget *content, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scrollArea; }
    HomeScrollBar *scrollBar() const { return m_scrollBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshScrollBar();

    DashboardWindowState &m_state;
    QScrollArea *m_scrollArea;
    HomeScrollBar *m_scrollBar;
};
