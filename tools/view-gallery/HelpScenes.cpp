#include "tools/view-gallery/HelpScenes.h"

#include "tools/view-gallery/GallerySignedInService.h"
#include "tools/view-gallery/GalleryWait.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "core/FeedbackTelemetryStore.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "feedback/AppFeedbackService.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkDiagnosticsService.h"
#include "services/NetworkSelector.h"
#include "tools/dev-service/DevService.h"
#include "ui/feedback/HelpSupportQRCodeCard.h"
#include "ui/feedback/HelpSupportQRCodeImage.h"
#include "ui/feedback/HelpSupportQRZoomOverlay.h"
#include "ui/feedback/HelpSupportSendButton.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/widgets/ManualTimerSource.h"
#include "usage/UsageStore.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

NetworkPath wiredPath()
{
    return {NetworkPath::Status::satisfied, {{QStringLiteral("eth0"), NetworkPath::InterfaceType::wiredEthernet}}};
}

// The dev service on loopback as the service and the public web host, a user signed in, and the
// feedback service, diagnostics, telemetry and history the sheet sends with. Made when the first
// help scene is drawn, so that it takes the request layer over only then.
class HelpWorld
{
public:
    devservice::DevService &service() { return m_signedIn.service(); }

    HelpSupportSheetModel::Services services(ManualTimerSource &timers)
    {
        return {m_usageStore, m_feedbackService, m_diagnostics, m_telemetry, timers, m_urlOpener, m_webHost};
    }

    static std::shared_ptr<HelpWorld> shared()
    {
        static std::weak_ptr<HelpWorld> current;
        std::shared_ptr<HelpWorld> world = current.lock();
        if (!world) {
            world = std::make_shared<HelpWorld>();
            current = world;
        }
        return world;
    }

private:
    GallerySignedInService m_signedIn{QStringLiteral("gallery-user")};
    QTemporaryDir m_folder;
    UserDefaults m_defaults{m_folder.path() + QStringLiteral("/defaults.json")};
    MemoryKeychain m_keychainBackend;
    KeychainService m_keychain{m_keychainBackend, QStringLiteral("com.kesto.agent")};
    SettingsStore m_settings{m_defaults, m_keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
    AppFeedbackService m_feedbackService{*m_signedIn.user(), m_settings, QStringLiteral("view-gallery-device"),
                                         RodaLogger(QStringLiteral("feedback.service")), m_signedIn.analytics()};
    NetworkSelector m_selector;
    ConnectivityMonitor m_monitor{std::make_unique<FakeNetworkPathMonitor>(wiredPath())};
    NetworkDiagnosticsService m_diagnostics{RodaLogger(QStringLiteral("network.diagnostics")),
                                            [this] { return m_signedIn.baseUrl(); },
                                            [] { return QStringLiteral("stable"); },
                                            m_selector,
                                            m_monitor,
                                            [] { return std::make_unique<FakeNetworkPathMonitor>(wiredPath()); },
                                            NetworkDiagnosticsService::Tools{}};
    FeedbackTelemetryStore m_telemetry;
    UsageStore m_usageStore{m_defaults, QStringLiteral("view-gallery-device")};
    RecordingUrlOpener m_urlOpener;
    QUrl m_webHost{m_signedIn.baseUrl().toString(QUrl::StripTrailingSlash)};
};

struct HelpScene
{
    std::shared_ptr<HelpWorld> world = HelpWorld::shared();
    ManualTimerSource timers;
};

bool codesLoaded(const HelpSupportSheet &sheet)
{
    for (const HelpSupportQRCodeCard *card : sheet.qrCards()) {
        if (!card->image()->isLoaded() && !card->image()->hasFailed())
            return false;
    }
    return true;
}

void addHelpScene(SceneRegistry &registry, const QString &state,
                  std::function<std::function<void()>(HelpSupportSheet &, HelpScene &)> drive)
{
    registry.add(QStringLiteral("help-sheet"), state, [drive = std::move(drive)] {
        auto scene = std::make_shared<HelpScene>();
        // Over the dimmed window's grey, so that the card's shadows show.
        auto window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        QPalette colours = window->palette();
        colours.setColor(QPalette::Window, QColor(236, 236, 236));
        window->setPalette(colours);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(48, 40, 48, 72);
        auto *sheet = new HelpSupportSheet(scene->world->services(scene->timers), [] {});
        layout->addWidget(sheet);
        window->adjustSize();
        window->show();
        waitInGallery([sheet] { return codesLoaded(*sheet); }, "the QR images");
        std::function<void()> afterDrawing = drive(*sheet, *scene);
        waitInGallery([sheet] { return sheet->isSettled(); }, "the sheet's animations");
        return GalleryShot{scene, std::move(window), std::move(afterDrawing)};
    });
}

const QString message = QStringLiteral("The text went into the wrong window after I switched apps mid-sentence.");

std::function<void()> letSendEnd(HelpSupportSheet &sheet)
{
    return [&sheet] { waitInGallery([&sheet] { return !sheet.model().isSubmitting(); }, "the send"); };
}

} // namespace

void addHelpScenes(SceneRegistry &registry)
{
    const std::function<void()> nothingAfter;
    addHelpScene(registry, QStringLiteral("empty"), [=](HelpSupportSheet &, HelpScene &) { return nothingAfter; });
    addHelpScene(registry, QStringLiteral("filled"), [=](HelpSupportSheet &sheet, HelpScene &) {
        sheet.model().setFeedbackText(message);
        return nothingAfter;
    });
    addHelpScene(registry, QStringLiteral("over-limit"), [=](HelpSupportSheet &sheet, HelpScene &) {
        sheet.model().setFeedbackText(message.repeated(5));
        return nothingAfter;
    });
    addHelpScene(registry, QStringLiteral("sending"), [=](HelpSupportSheet &sheet, HelpScene &) {
        sheet.model().setFeedbackText(message);
        sheet.model().sendFeedback();
        // Drawn before the send can end: the button's new phase is shown without its fade.
        sheet.sendButton()->finishPhaseChange();
        return letSendEnd(sheet);
    });
    addHelpScene(registry, QStringLiteral("sent"), [=](HelpSupportSheet &sheet, HelpScene &) {
        sheet.model().setFeedbackText(message);
        sheet.model().sendFeedback();
        waitInGallery([&sheet] { return sheet.model().showToast(); }, "the toast");
        return nothingAfter;
    });
    addHelpScene(registry, QStringLiteral("failed"), [=](HelpSupportSheet &sheet, HelpScene &scene) {
        scene.world->service().state().feedback().failNext(520001, QStringLiteral("The feedback service is busy, try again"));
        sheet.model().setFeedbackText(message);
        sheet.model().sendFeedback();
        letSendEnd(sheet)();
        return nothingAfter;
    });
    addHelpScene(registry, QStringLiteral("qr-zoomed"), [=](HelpSupportSheet &sheet, HelpScene &) {
        Q_EMIT sheet.qrCards().constFirst()->pointerEntered();
        sheet.qrCards().constFirst()->click();
        waitInGallery([&sheet] { return sheet.zoomOverlay()->image()->isLoaded() || sheet.zoomOverlay()->image()->hasFailed(); },
                      "the enlarged image");
        return nothingAfter;
    });
}
