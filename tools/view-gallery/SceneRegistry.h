#pragma once

#include "tools/view-gallery/GalleryScene.h"

#include <QList>

// The scenes of the gallery, in the order they are drawn. Each area of the program adds its
// views' scenes through one function of its own (addAccountScenes, ...), called from main().
class SceneRegistry
{
public:
    // Throws std::invalid_argument for a file name another scene already has.
    void add(const QString &view, const QString &state, std::function<GalleryShot()> build);
    const QList<GalleryScene> &scenes() const { return m_scenes; }

private:
    QList<GalleryScene> m_scenes;
};
