#include "ui/widgets/ClickHold.h"

#include "ui/widgets/DoubleClickHold.h"

#include <QEvent>
#include <QTimer>

ClickHold *ClickHold::over(QWidget &widget, std::chrono::milliseconds transition)
{
    auto *hold = new ClickHold(widget);
    hold->setGeometry(widget.rect());
    hold->raise();
    hold->show();
    QTimer::singleShot(doubleClickHold(transition), hold, &QObject::deleteLater);
    return hold;
}

ClickHold::ClickHold(QWidget &widget)
    : QWidget(&widget)
{
    // The presses stop here: they reach neither what lies under the hold nor the widgets it lies in.
    setAttribute(Qt::WA_NoMousePropagation);
    widget.installEventFilter(this);
}

bool ClickHold::eventFilter(QObject *watched, QEvent *event)
{
    // The owner may resize its window for what it shows now.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

#include "moc_ClickHold.cpp"
