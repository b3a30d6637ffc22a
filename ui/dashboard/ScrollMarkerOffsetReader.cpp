#include "ui/dashboard/ScrollMarkerOffsetReader.h"

#include "ui/widgets/EnclosingScrollArea.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

ScrollMarkerOffsetReader::ScrollMarkerOffsetReader(QWidget &marker, std::function<void(qreal)> onOffset,
                                                   std::function<void()> onScroll)
    : QObject(&marker)
    , m_marker(&marker)
    , m_onOffset(std::move(onOffset))
    , m_onScroll(std::move(onScroll))
{
    marker.installEventFilter(this);
    attach();
}

bool ScrollMarkerOffsetReader::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        attach();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ScrollMarkerOffsetReader::attach()
{
    QAbstractScrollArea *area = m_marker ? EnclosingScrollArea::around(*m_marker) : nullptr;
    if (area == m_area)
        return;
    disconnect(m_scrollConnection);
    m_area = area;
    // A new scroll area reports again, whatever was reported before.
    m_lastReported.reset();
    if (!m_area)
        return;
    m_scrollConnection = connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_onScroll)
            m_onScroll();
        schedule();
    });
    schedule();
}

void ScrollMarkerOffsetReader::schedule()
{
    if (m_isScheduled || !m_area)
        return;
    m_isScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_isScheduled = false;
        report();
    });
}

void ScrollMarkerOffsetReader::report()
{
    if (!m_marker || !m_area)
        return;
    const qreal offset = m_marker->mapTo(m_area->viewport(), QPoint(0, 0)).y();
    if (m_lastReported == offset)
        return;
    m_lastReported = offset;
    m_onOffset(offset);
}

#include "moc_ScrollMarkerOffsetReader.cpp"
