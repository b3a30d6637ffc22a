#include "ui/dashboard/dictionary/DictionaryAssetImage.h"

#include "ui/dashboard/dictionary/DictionaryAssetIcon.h"

#include <QPainter>

DictionaryAssetImage::DictionaryAssetImage(const QString &name, QSize frame, QWidget *parent)
    : QAbstractButton(parent)
    , m_name(name)
{
    setFixedSize(frame);
}

void DictionaryAssetImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDictionaryAsset(painter, m_name, QRectF(rect()));
}

#include "moc_DictionaryAssetImage.cpp"
