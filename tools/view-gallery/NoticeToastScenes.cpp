#include "tools/view-gallery/NoticeToastScenes.h"

#include "tools/view-gallery/DesktopBackdrop.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "ui/overlays/PersonaToastController.h"
#include "ui/overlays/PersonaToastHostView.h"

namespace {

// The pill as its panel holds it, sized as the controller sizes the panel for the text, centred
// near the bottom of a piece of desktop as when no capsule is shown.
void addPersonaToastScene(SceneRegistry &registry, const QString &state, const QString &text)
{
    registry.add(QStringLiteral("persona-toast"), state, [text] {
        auto backdrop = std::make_unique<DesktopBackdrop>(QSize(480, 200));
        auto *pill = new PersonaToastHostView;
        pill->setText(text);
        pill->resize(PersonaToastController::panelSize(text).toSize());
        backdrop->place(pill, QPoint((backdrop->width() - pill->width()) / 2, backdrop->height() - 12 - pill->height()));
        return GalleryShot{nullptr, std::move(backdrop), nullptr};
    });
}

} // namespace

void addNoticeToastScenes(SceneRegistry &registry)
{
    addPersonaToastScene(registry, QStringLiteral("one-line"), QStringLiteral("Switched to Work"));
    addPersonaToastScene(registry, QStringLiteral("two-lines"),
                         QStringLiteral("Recording stopped because the microphone was changed"));
}
