#include "tools/view-gallery/GalleryRenderer.h"

#include <QApplication>
#include <QImage>

#include <stdexcept>

namespace {

// Lays out what changed, as the event loop would before the next paint, without delivering any
// other event.
void settleLayouts()
{
    for (int pass = 0; pass < 4; ++pass)
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

GalleryRenderer::GalleryRenderer(QDir outputFolder)
    : m_outputFolder(std::move(outputFolder))
{
}

QStringList GalleryRenderer::render(const QList<GalleryScene> &scenes) const
{
    QStringList written;
    for (const GalleryScene &scene : scenes)
        written.append(renderOne(scene));
    return written;
}

QString GalleryRenderer::renderOne(const GalleryScene &scene) const
{
    GalleryShot shot = scene.build();
    settleLayouts();
    const QImage picture = shot.widget->grab().toImage();
    const QString path = m_outputFolder.filePath(scene.fileName());
    if (!picture.save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
    if (shot.afterDrawing)
        shot.afterDrawing();
    return path;
}
