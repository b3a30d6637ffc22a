#pragma once

#include <QAbstractScrollArea>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QWidget;

// The scroll area a widget lies in, followed: `onScroll` runs each time it scrolls vertically or
// its vertical range changes, after the area has moved its content, so that the widget can look
// at what has come into view. A widget is placed in its area after it is made: attach() looks
// for the nearest one among its ancestors again (in its show event, say).
class EnclosingScrollArea final
{
public:
    EnclosingScrollArea(QWidget &widget, std::function<void()> onScroll);
    ~EnclosingScrollArea();
    EnclosingScrollArea(const EnclosingScrollArea &) = delete;
    EnclosingScrollArea &operator=(const EnclosingScrollArea &) = delete;

    void attach();
    // The nearest scroll area among the ancestors of `widget`; null outside any.
    static QAbstractScrollArea *around(const QWidget &widget);
    // Null while the widget lies in no scroll area.
    QAbstractScrollArea *area() const { return m_area; }

private:
    void detach();

    QWidget &m_widget;
    std::function<void()> m_onScroll;
    QPointer<QAbstractScrollArea> m_area;
    QMetaObject::Connection m_scrollConnection;
    QMetaObject::Connection m_rangeConnection;
};
