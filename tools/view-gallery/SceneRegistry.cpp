#include "tools/view-gallery/SceneRegistry.h"

#include <stdexcept>

void SceneRegistry::add(const QString &view, const QString &state, std::function<GalleryShot()> build)
{
    GalleryScene scene{view, state, std::move(build)};
    for (const GalleryScene &existing : m_scenes) {
        if (existing.fileName() == scene.fileName())
            throw std::invalid_argument("two gallery scenes named " + scene.fileName().toStdString());
    }
    m_scenes.append(std::move(scene));
}
