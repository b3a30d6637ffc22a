#include "ui/onboarding/OnboardingAssets.h"

#include "core/Localization.h"

#include <QFile>
#include <QPainter>

namespace OnboardingAssets {

std::optional<QImage> image(const QString &name)
{
    for (const QString &folder : ResourceBundleLocator::searchBundles()) {
        QImage found(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!found.isNull())
            return found;
    }
    return std::nullopt;
}

std::optional<QUrl> videoURL(const QString &name)
{
    for (const QString &folder : ResourceBundleLocator::searchBundles()) {
        for (const char *extension : {".mp4", ".mov"}) {
            const QString path = folder + QLatin1Char('/') + name + QLatin1String(extension);
            if (QFile::exists(path))
                return path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
        }
    }
    return std::nullopt;
}

} // namespace OnboardingAssets

void paintImageFilling(QPainter &painter, const QImage &image, const QRectF &box)
{
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), size), image);
    painter.restore();
}

void paintImageFitting(QPainter &painter, const QImage &image, const QRectF &box)
{
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), size), image);
    painter.restore();
}
