#include "tools/view-gallery/HandsFreeToastScenes.h"

#include "tools/view-gallery/DesktopBackdrop.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "core/Localization.h"
#include "ui/overlays/HandsFreeToastContent.h"
#include "ui/overlays/HandsFreeToastHostView.h"
#include "ui/overlays/HandsFreeToastPlacement.h"

namespace {

const QString view = QStringLiteral("hands-free-toast");

// The card as its panel shows it, sized as the controller sizes the panel, near the bottom of a
// desktop; `adjust` puts it in its state.
GalleryShot toastShot(HandsFreeToastStyle style, const QString &title, const QString &text,
                      const std::function<void(HandsFreeToastHostView &)> &adjust = nullptr)
{
    auto *host = new HandsFreeToastHostView;
    host->showCard(
        style, title, text, [] {}, [] {});
    if (adjust)
        adjust(*host);
    const QSize size = HandsFreeToastPlacement::panelSize(style, host->sizeHint()).toSize();
    host->resize(size);
    const QSize desktop(size.width() + 160, size.height() + 80);
    auto backdrop = std::make_unique<DesktopBackdrop>(desktop);
    backdrop->place(host, QPoint(80, desktop.height() - size.height() - 24));
    return GalleryShot{nullptr, std::move(backdrop), nullptr};
}

QString longResultText()
{
    return QStringLiteral(
        "Tomorrow's review moves to 10:30 in the small meeting room. Please bring the figures for the third quarter, "
        "the list of open issues from the support queue and the draft of the release notes, so that we can settle "
        "the date of the next release before lunch. If you cannot come, send your notes to the team by tonight and "
        "say which of the open issues you can take on next week, and whether the new build needs another round of "
        "testing on the older machines before it goes out to everyone.");
}

} // namespace

void addHandsFreeToastScenes(SceneRegistry &registry)
{
    registry.add(view, QStringLiteral("generic"), [] {
        return toastShot(HandsFreeToastStyle::generic, localizedString(QStringLiteral("app_hotword_auto_added")),
                         QStringLiteral("Vendral、Kesto、站会纪要"));
    });
    registry.add(view, QStringLiteral("generic-long"), [] {
        return toastShot(HandsFreeToastStyle::generic, QStringLiteral("未找到输入位置，文本已保留"), longResultText());
    });
    registry.add(view, QStringLiteral("result"), [] {
        return toastShot(HandsFreeToastStyle::result,
                         localizedString(QStringLiteral("handsfree_toast_speech_transcription_result")), longResultText());
    });
    registry.add(view, QStringLiteral("generic-hover"), [] {
        return toastShot(HandsFreeToastStyle::generic, localizedString(QStringLiteral("app_hotword_auto_added")),
                         QStringLiteral("Vendral、Kesto、站会纪要"),
                         [](HandsFreeToastHostView &host) { host.genericCard()->setHoveringClose(true); });
    });
}
