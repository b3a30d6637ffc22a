#include "ui/account/UserAgreementsMaskView.h"

#include <QMouseEvent>
#include <QPainter>

UserAgreementsMaskView::UserAgreementsMaskView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void UserAgreementsMaskView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.2f));
}

void UserAgreementsMaskView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

#include "moc_UserAgreementsMaskView.cpp"
