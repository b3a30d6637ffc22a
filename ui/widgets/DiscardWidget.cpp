#include "ui/widgets/DiscardWidget.h"

#include <QWidget>

void discardWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}
