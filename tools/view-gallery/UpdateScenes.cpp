#include "tools/view-gallery/UpdateScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "ui/update/VersionUpdatePromptView.h"

#include "core/Localization.h"

#include <QPalette>

namespace {

AppReleaseInfo release(bool forced)
{
    AppReleaseInfo info;
    info.version = QStringLiteral(" 1.4.0 ");
    info.build = QStringLiteral("212");
    info.forceUpdate = forced;
    info.description = QStringLiteral("Faster start-up, a steadier microphone and smaller downloads");
    return info;
}

// The card at the bottom corner of a piece of the dashboard's background, with room for its
// shadows.
void addScene(SceneRegistry &registry, const QString &state, bool forced, const VersionUpdateState &updateState)
{
    registry.add(QStringLiteral("update-prompt"), state, [forced, updateState] {
        auto backdrop = std::make_unique<QWidget>();
        QPalette palette = backdrop->palette();
        palette.setColor(QPalette::Window, QColor(248, 248, 248));
        backdrop->setPalette(palette);
        backdrop->setAutoFillBackground(true);
        auto *card = new VersionUpdatePromptView(release(forced), updateState, backdrop.get());
        backdrop->resize(card->width() + 2 * 48, card->height() + 2 * 48);
        card->move(48, 48);
        return GalleryShot{nullptr, std::move(backdrop), nullptr};
    });
}

} // namespace

void addUpdateScenes(SceneRegistry &registry)
{
    addScene(registry, QStringLiteral("offer-recommended"), false, VersionUpdateState::prompt());
    addScene(registry, QStringLiteral("offer-forced"), true, VersionUpdateState::prompt());
    addScene(registry, QStringLiteral("downloading"), false, VersionUpdateState::downloading(0.25));
    addScene(registry, QStringLiteral("failed"), false, VersionUpdateState::failed(QStringLiteral("HTTP 503")));
    addScene(registry, QStringLiteral("failed-forced"), true, VersionUpdateState::failed(QStringLiteral("HTTP 503")));
    addScene(registry, QStringLiteral("installed"), false,
             VersionUpdateState::success(localizedString(QStringLiteral("version_update_toast_installing_update"))));
    addScene(registry, QStringLiteral("installing"), false, VersionUpdateState::installing(0.6));
    addScene(registry, QStringLiteral("restart-offered"), false,
             VersionUpdateState::installed(localizedString(QStringLiteral("version_update_prompt_installed_message"))));
    addScene(registry, QStringLiteral("restart-offered-forced"), true,
             VersionUpdateState::installed(localizedString(QStringLiteral("version_update_prompt_installed_message"))));
}
