#include "ui/dashboard/history/HistoryActionIcon.h"

#include "ui/overlays/TemplateIcon.h"
#include "ui/widgets/SymbolImage.h"

#include "core/Localization.h"

#include <QDir>
#include <QFile>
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
    const QString file = name + QStringLiteral(".png");
    for (const QString &folder : ResourceBundleLocator::searchBundles()) {
        const QDir dir(folder);
        for (const QString &path :
             {dir.filePath(name), dir.filePath(QStringLiteral("HistoryAssets/") + file), dir.filePath(file)}) {
            if (!QFile::exists(path))
                continue;
            const QImage image(path);
            if (!image.isNull())
                return image;
        }
    }
    return std::nullopt;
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
