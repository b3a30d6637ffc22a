#include "ui/overlays/TemplateIcon.h"

#include "core/Localization.h"

#include <QDir>
#include <QFile>
#include <QPainter>

std::optional<QImage> templateIcon(const QString &name)
{
    for (const QString &folder : ResourceBundleLocator::searchBundles()) {
        for (const QString &candidate : {name, name + QStringLiteral(".png")}) {
            const QString path = QDir(folder).filePath(candidate);
            if (!QFile::exists(path))
                continue;
            const QImage image(path);
            if (!image.isNull())
                return image;
        }
    }
    return std::nullopt;
}

void paintTemplateIcon(QPainter &painter, const QImage &icon, const QRectF &box, const QColor &color)
{
    const QSizeF size = QSizeF(icon.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));

    QImage tinted = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter tint(&tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), color);
    tint.end();
    tinted.setDevicePixelRatio(ratio);
    painter.drawImage(target, tinted);
}
