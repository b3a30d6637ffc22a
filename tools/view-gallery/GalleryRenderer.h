#pragma once

#include "tools/view-gallery/GalleryScene.h"

#include <QDir>
#include <QStringList>

// Builds each scene, lets its layouts settle without running the event loop (a request a scene
// started stays in flight while it is drawn), draws it to a PNG file in the output folder and
// then lets the scene finish.
class GalleryRenderer
{
public:
    explicit GalleryRenderer(QDir outputFolder);

    // Writes one file per scene; throws std::runtime_error when a file cannot be written.
    QStringList render(const QList<GalleryScene> &scenes) const;

private:
    QString renderOne(const GalleryScene &scene) const;

    QDir m_outputFolder;
};
