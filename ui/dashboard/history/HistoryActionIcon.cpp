#include "ui/dashboard/history/HistoryActionIcon.h"

#include "ui/overlays/TemplateIcon.h"
#include "ui/widgets/SymbolImage.h"

#include <QPainter>

HistoryActionIcon::HistoryActionIcon(const QString &name, const QString &fallbackSystemName, QSize size, const QColor &tint,
                                     QWidget *parent)
    : QWidget(parent)
    , m_asset(assetImage(name))
    , m_fallbackSystemName(fallbackSystemName)
    , m_tint(tint)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::optional<QImage> HistoryActionIcon::assetImage(const QString &name)
{
    if (std::optional<QImage> image = templateIcon(name))
        return image;
    return templateIcon(QStringLiteral("HistoryAssets/") + name);
}

void HistoryActionIcon::setTint(const QColor &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void HistoryActionIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_asset)
        paintTemplateIcon(painter, *m_asset, rect(), m_tint);
    else
        SymbolImage::paint(painter, m_fallbackSystemName, rect(), m_tint);
}

#include "moc_HistoryActionIcon.cpp"
