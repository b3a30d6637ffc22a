#include "tools/view-gallery/DesktopBackdrop.h"

#include <QLinearGradient>
#include <QPainter>

DesktopBackdrop::DesktopBackdrop(QSize size)
{
    setFixedSize(size);
}

QWidget *DesktopBackdrop::place(QWidget *overlay, QPoint position)
{
    overlay->setParent(this);
    overlay->move(position);
    overlay->show();
    show();
    return overlay;
}

void DesktopBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(rect().topLeft(), rect().bottomRight());
    wallpaper.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    wallpaper.setColorAt(0.6, QColor(0x8e, 0x9f, 0xc9));
    wallpaper.setColorAt(1, QColor(0xe8, 0xc6, 0xa0));
    painter.fillRect(rect(), wallpaper);
    // A light window behind part of the overlay, so both dark and light surroundings show.
    const QRectF window(width() * 0.55, height() * 0.08, width() * 0.5, height() * 0.8);
    painter.setPen(QColor(0, 0, 0, 40));
    painter.setBrush(QColor(0xf7, 0xf7, 0xf5));
    painter.drawRoundedRect(window, 8, 8);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawText(window.adjusted(14, 12, -14, -12), Qt::TextWordWrap,
                     QStringLiteral("Meeting notes\n\nThe quick brown fox jumps over the lazy dog."));
}
