#include "ui/onboarding/NewUserCheckbox.h"

#include "ui/widgets/SymbolImage.h"

#include <QPainter>

NewUserCheckbox::NewUserCheckbox(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void NewUserCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(251, 123, 72));
        painter.drawRoundedRect(box, 4, 4);
        SymbolImage::paint(painter, QStringLiteral("checkmark"), QRectF(3.5, 3.5, 9, 9), QColor(250, 250, 250));
    } else {
        painter.setPen(QPen(QColor(214, 214, 214), 1));
        painter.drawRoundedRect(box, 4, 4);
    }
}

#include "moc_NewUserCheckbox.cpp"
