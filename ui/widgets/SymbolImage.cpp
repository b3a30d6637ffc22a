#include "ui/widgets/SymbolImage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <map>
#include <memory>

namespace {

QString pathOf(const QString &name)
{
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

// Parsed once per symbol (an unknown name is remembered as null); main thread only, like the
// views that draw them.
QSvgRenderer *rendererOf(const QString &name)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        std::unique_ptr<QSvgRenderer> renderer;
        if (QFile::exists(pathOf(name))) {
            renderer = std::make_unique<QSvgRenderer>(pathOf(name));
            if (!renderer->isValid())
                renderer.reset();
        }
        found = renderers.emplace(name, std::move(renderer)).first;
    }
    return found->second.get();
}

QRectF fitted(QSizeF natural, const QRectF &box)
{
    const QSizeF size = natural.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

bool SymbolImage::exists(const QString &name)
{
    return rendererOf(name) != nullptr;
}

QStringList SymbolImage::names()
{
    QStringList result;
    for (const QString &file : QDir(QStringLiteral(":/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        result.append(file.chopped(4));
    return result;
}

bool SymbolImage::paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color)
{
    const QPixmap image = pixmap(name, box.size(), color, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    if (image.isNull())
        return false;
    painter.drawPixmap(box.topLeft(), image);
    return true;
}

QPixmap SymbolImage::pixmap(const QString &name, QSizeF size, const QColor &color, qreal devicePixelRatio)
{
    QSvgRenderer *renderer = rendererOf(name);
    if (!renderer || size.isEmpty())
        return {};
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, fitted(renderer->defaultSize(), QRectF(QPointF(0, 0), QSizeF(image.size()))));
        // The file's own colour only gives the shape: the view's colour takes its place.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}
