#include "ui/dashboard/home/HomeScrollViewContainer.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/HomeScrollBar.h"
#include "ui/dashboard/MouseMoveMonitor.h"

#include "dashboard/DashboardWindowState.h"

#include <QScrollArea>
#include <QVBoxLayout>

HomeScrollViewContainer::HomeScrollViewContainer(DashboardWindowState &state, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_scrollArea(new QScrollArea(this))
    , m_scrollBar(new HomeScrollBar(barWidth, QColor(217, 217, 217), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QPalette page = m_scrollArea->viewport()->palette();
    page.setColor(QPalette::Window, dashboardpalette::detailPaneBackground());
    m_scrollArea->viewport()->setPalette(page);
    m_scrollArea->viewport()->setAutoFillBackground(true);
    content->setParent(m_scrollArea);
    m_scrollArea->setWidget(content);
    new MouseMoveMonitor(*this, [&scrollActivity = state.scrollActivity] { scrollActivity.noteMouseMove(); });
    connect(&state.homeScroll, &HomeScrollState::changed, this, &HomeScrollViewContainer::refreshScrollBar);
    m_scrollBar->raise();
}

void HomeScrollViewContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrollBar->setGeometry(width() - int(barWidth) - barTrailingInset, 0, int(barWidth), height());
    m_state.homeScroll.setViewportHeight(height());
    refreshScrollBar();
}

void HomeScrollViewContainer::refreshScrollBar()
{
    const HomeScrollState &scroll = m_state.homeScroll;
    m_scrollBar->setGeometryValues(scroll.contentHeight(), scroll.viewportHeight(), scroll.offsetFromTop());
}

#include "moc_HomeScrollViewContainer.cpp"
