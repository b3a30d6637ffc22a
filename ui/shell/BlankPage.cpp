#include "ui/shell/BlankPage.h"

#include <QPalette>

BlankPage::BlankPage(const QColor &colour, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, colour);
    setPalette(background);
}

#include "moc_BlankPage.cpp"
