#include "ui/widgets/EnclosingScrollArea.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

EnclosingScrollArea::EnclosingScrollArea(QWidget &widget, std::function<void()> onScroll)
    : m_widget(widget)
    , m_onScroll(std::move(onScroll))
{
}

EnclosingScrollArea::~EnclosingScrollArea()
{
    // The widget outlives this while it is torn down; its area must not call in meanwhile.
    detach();
}

QAbstractScrollArea *EnclosingScrollArea::around(const QWidget &widget)
{
    for (QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}

void EnclosingScrollArea::attach()
{
    QAbstractScrollArea *area = around(m_widget);
    if (area == m_area)
        return;
    detach();
    m_area = area;
    if (!area)
        return;
    // The area made its own connections when it was made, so it moves its content first.
    m_scrollConnection = QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, &m_widget,
                                          [this] { m_onScroll(); });
    m_rangeConnection = QObject::connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, &m_widget,
                                         [this] { m_onScroll(); });
}

void EnclosingScrollArea::detach()
{
    QObject::disconnect(m_scrollConnection);
    QObject::disconnect(m_rangeConnection);
}
