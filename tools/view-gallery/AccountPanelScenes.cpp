#include "tools/view-gallery/AccountPanelScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/DebugTracer.h"
#include "core/KeychainService.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/UserDirectory.h"
#include "tools/dev-service/routes/Routes.h"
#include "ui/account-panel/AboutCardView.h"
#include "ui/account-panel/AccountCardView.h"
#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/AccountPanelSettingsTab.h"
#include "ui/account-panel/OptimizationPlanExplanationSheet.h"
#include "ui/account-panel/OptimizationPlanToggleRow.h"
#include "ui/account-panel/UserAccountPanelView.h"
#include "update/AppUpdateDownloader.h"
#include "update/AppVersionService.h"
#include "update/VersionUpdateController.h"

#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Runs the event loop until `condition` holds; a scene that does not get there within a few
// seconds stops the gallery.
void waitForScene(const std::function<bool()> &condition, const char *what)
{
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!condition()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// The settings tab as the panel meets it, in place of the real card.
class PlainSettingsTab final : public AccountPanelSettingsTab
{
public:
    QWidget *makeSettingsCard(HotkeyCaptureSlotState &, HotkeyTooltipState &, QWidget *parent) override
    {
        auto *card = new QLabel(QStringLiteral("The settings card"), parent);
        card->setMinimumHeight(320);
        card->setAlignment(Qt::AlignCenter);
        card->setStyleSheet(QStringLiteral("background: white; border: 1px solid #E4E4E7; border-radius: 16px; color: #6E6E73;"));
        return card;
    }
    QWidget *makeMicrophoneTestCard(QWidget *) override { return nullptr; }
    bool isMicrophoneTestRunning() const override { return false; }
    void finishMicrophoneTest() override {}
};

// The dev service on loopback with the request layer set up against it, a user signed in (or
// not) and an update controller; what every panel scene shares.
class PanelWorld
{
public:
    explicit PanelWorld(bool signedIn)
        : m_analytics(
            std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")},
                                                    m_reporter, RodaLogger(QStringLiteral("analytics"))))
        , m_keychain(m_keychainBackend, QStringLiteral("com.kesto.agent"))
        , m_defaults(m_folder.filePath(QStringLiteral("defaults.json")))
        , m_settings(m_defaults, m_keychain, [](const QList<HotwordEntry> &entries) { return entries; })
        , m_tracer(QStringLiteral("view-gallery-device"), RodaLogger(QStringLiteral("trace")))
    {
        devservice::installRoutes(m_service);
        if (m_service.listen() == 0)
            throw std::runtime_error("the dev service could not listen on loopback");
        AppConfiguration configuration = AppConfiguration::defaults();
        const QString base = m_service.baseUrl().toString(QUrl::StripTrailingSlash);
        for (const OrvDomainKey &key : AppDomainKey::all)
            configuration.domains[configuration.environment].insert(key, base);
        m_documentHost = QUrl(base);
        m_analytics->configure(std::nullopt);
        AppNetworkConfig::setupNetwork(m_analytics, configuration);
        manager = std::make_unique<UserAuthManager>(m_keychain, m_defaults, UserAuthService::create(configuration), nullptr,
                                                    RodaLogger(QStringLiteral("auth")), m_analytics,
                                                    QStringLiteral("view-gallery-device"), QStringLiteral("pellin"));
        controller = std::make_unique<VersionUpdateController>(
            std::make_shared<AppVersionService>(), m_settings, m_defaults, m_analytics, m_tracer,
            std::make_unique<AppUpdateDownloader>(m_folder.filePath(QStringLiteral("update")), QByteArray(32, '\0')),
            [](const QString &, const AppReleaseInfo &, const TarballExtractor::Progress &) { return QString(); });
        if (signedIn)
            signIn();
    }

    std::unique_ptr<UserAccountPanelView> panel(AccountPanelNav nav)
    {
        UserAccountPanelView::Services services{*manager, *controller, settingsTab, urlOpener, pasteboard, m_documentHost, {}};
        auto view = std::make_unique<UserAccountPanelView>(std::move(services), nav, nullptr, [] {});
        view->setAnimated(false);
        view->resize(UserAccountPanelView::minimumPanelSize);
        view->show();
        return view;
    }

    devservice::DevService &service() { return m_service; }

    std::unique_ptr<UserAuthManager> manager;
    std::unique_ptr<VersionUpdateController> controller;
    PlainSettingsTab settingsTab;
    RecordingUrlOpener urlOpener;
    InMemoryPasteboard pasteboard;

private:
    void signIn()
    {
        manager->acceptUserAgreements();
        bool done = false;
        [](UserAuthManager &manager, bool &done) -> QCoro::Task<void> {
            co_await manager.login(QString::fromLatin1(devservice::UserDirectory::testPhoneNumber),
                                   QString::fromLatin1(devservice::UserDirectory::testVerificationCode));
            done = true;
        }(*manager, done);
        waitForScene([&done] { return done; }, "the sign-in");
        if (!manager->state().isAuthenticated())
            throw std::runtime_error("the gallery's user could not sign in");
    }

    devservice::DevService m_service;
    RecordingAnalyticsReporter m_reporter;
    std::shared_ptr<UsageAnalyticsService> m_analytics;
    QTemporaryDir m_folder;
    MemoryKeychain m_keychainBackend;
    KeychainService m_keychain;
    UserDefaults m_defaults;
    SettingsStore m_settings;
    DebugTracer m_tracer;
    QUrl m_documentHost;
};

// A view on the panel's background, with room around it.
std::unique_ptr<QWidget> onPanelBackground(QWidget *view, QSize size)
{
    auto backdrop = std::make_unique<QWidget>();
    QPalette colours = backdrop->palette();
    colours.setColor(QPalette::Window, accountpanelpalette::panelBackground);
    backdrop->setPalette(colours);
    backdrop->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(backdrop.get());
    layout->setContentsMargins(28, 28, 28, 28);
    view->setParent(backdrop.get());
    layout->addWidget(view);
    layout->addStretch(1);
    backdrop->resize(size);
    backdrop->show();
    return backdrop;
}

UserAuthSession gallerySession()
{
    UserAuthSession session;
    session.userID = QStringLiteral("u-20260314-8841");
    session.userName = QStringLiteral("  Lin Yue ");
    session.phoneNumber = QStringLiteral("13812345678");
    session.deviceID = QStringLiteral("d1f0c2a9-4e7b-4c55-9a61-0e2d7c9b3f18");
    return session;
}

AppReleaseInfo galleryRelease()
{
    AppReleaseInfo release;
    release.version = QStringLiteral("1.4.0");
    release.build = QStringLiteral("212");
    release.description = QStringLiteral("Faster start-up and a steadier microphone");
    release.notes = {QStringLiteral("The microphone test shows the level as you speak."),
                     QStringLiteral("Dictation starts sooner after a long pause.\nSmaller downloads.")};
    return release;
}

void addPanelScenes(SceneRegistry &registry)
{
    const auto signedIn = std::make_shared<std::unique_ptr<PanelWorld>>();
    const auto world = [signedIn]() -> PanelWorld & {
        if (!*signedIn)
            *signedIn = std::make_unique<PanelWorld>(true);
        return **signedIn;
    };
    const QList<std::pair<QString, AccountPanelNav>> tabs = {{QStringLiteral("account"), AccountPanelNav::account},
                                                             {QStringLiteral("settings"), AccountPanelNav::settings},
                                                             {QStringLiteral("about"), AccountPanelNav::about}};
    for (const auto &[state, nav] : tabs) {
        registry.add(QStringLiteral("account-panel"), state, [world, nav] {
            PanelWorld &scene = world();
            std::unique_ptr<UserAccountPanelView> panel = scene.panel(nav);
            UserAccountPanelView *view = panel.get();
            waitForScene([view] { return view->optimizationPlan().isEnabled().has_value(); }, "the optimisation plan");
            return GalleryShot{nullptr, std::move(panel), nullptr};
        });
    }
    registry.add(QStringLiteral("account-panel"), QStringLiteral("about-explanation"), [world] {
        std::unique_ptr<UserAccountPanelView> panel = world().panel(AccountPanelNav::about);
        UserAccountPanelView *view = panel.get();
        waitForScene([view] { return view->optimizationPlan().isEnabled().has_value(); }, "the optimisation plan");
        panel->setShowOptimizationPlanExplanation(true);
        return GalleryShot{nullptr, std::move(panel), nullptr};
    });

    // The deletion dialog over the panel's account tab.
    const auto dialog = [world](std::function<std::function<void()>(UserAccountPanelView &, PanelWorld &)> drive) {
        return [world, drive] {
            PanelWorld &scene = world();
            std::unique_ptr<UserAccountPanelView> panel = scene.panel(AccountPanelNav::account);
            AccountDeletionFlow &flow = panel->deletionFlow();
            flow.open();
            waitForScene([&flow] { return flow.noticeText() != localizedString(QStringLiteral("account_panel_delete_body")); },
                         "the deletion notice");
            std::function<void()> afterDrawing = drive(*panel, scene);
            return GalleryShot{nullptr, std::move(panel), std::move(afterDrawing)};
        };
    };
    const QString view = QStringLiteral("account-delete-confirmation");
    registry.add(view, QStringLiteral("empty"),
                 dialog([](UserAccountPanelView &, PanelWorld &) { return std::function<void()>(); }));
    registry.add(view, QStringLiteral("wrong-digits"), dialog([](UserAccountPanelView &panel, PanelWorld &) {
                     panel.deletionFlow().setTailNumberInput(QStringLiteral("56"));
                     panel.deletionFlow().deleteAccount();
                     return std::function<void()>();
                 }));
    registry.add(view, QStringLiteral("sending"), dialog([](UserAccountPanelView &panel, PanelWorld &scene) {
                     // Not the account's digits: the service refuses once the picture is drawn.
                     scene.service().holdAnswers("POST", UserAuthService::writeOffPath);
                     panel.deletionFlow().setTailNumberInput(QStringLiteral("1234"));
                     panel.deletionFlow().deleteAccount();
                     AccountDeletionFlow *flow = &panel.deletionFlow();
                     return std::function<void()>([flow, &scene] {
                         scene.service().releaseAnswers("POST", UserAuthService::writeOffPath);
                         waitForScene([flow] { return !flow->isDeletingAccount(); }, "the refused deletion");
                     });
                 }));
    registry.add(view, QStringLiteral("error"), dialog([](UserAccountPanelView &panel, PanelWorld &) {
                     AccountDeletionFlow &flow = panel.deletionFlow();
                     flow.setTailNumberInput(QStringLiteral("1234"));
                     flow.deleteAccount();
                     waitForScene([&flow] { return !flow.isDeletingAccount(); }, "the refused deletion");
                     return std::function<void()>();
                 }));
}

void addAccountCardScenes(SceneRegistry &registry)
{
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    const QList<std::pair<QString, UserAuthState>> faces = {
        {QStringLiteral("loading"), UserAuthState::loading()},
        {QStringLiteral("authorizing"), UserAuthState::authorizing()},
        {QStringLiteral("signed-out"), UserAuthState::unauthenticated()},
        {QStringLiteral("signed-in"), UserAuthState::authenticated(gallerySession())},
    };
    for (const auto &[state, authState] : faces) {
        registry.add(QStringLiteral("account-card"), state, [pasteboard, authState] {
            auto *card = new AccountCardView(*pasteboard);
            card->setState(authState);
            return GalleryShot{pasteboard, onPanelBackground(card, {560, 360}), nullptr};
        });
    }
}

void addAboutScenes(SceneRegistry &registry)
{
    const auto opener = std::make_shared<RecordingUrlOpener>();
    const auto about = [opener](AboutCardView::ReleaseState state, bool checking, std::optional<QString> message) {
        return [opener, state, checking, message] {
            auto *card = new AboutCardView(*opener, QUrl(QStringLiteral("https://docs.example.com")));
            card->setReleaseState(state);
            card->setUpdateCheck(checking, message);
            card->optimizationPlanRow()->setState(true, false);
            return GalleryShot{opener, onPanelBackground(card, {560, 900}), nullptr};
        };
    };
    const AppReleaseInfo release = galleryRelease();
    registry.add(QStringLiteral("about-card"), QStringLiteral("no-update"),
                 about({}, false, localizedString(QStringLiteral("account_panel_about_already_latest"))));
    registry.add(QStringLiteral("about-card"), QStringLiteral("checking"), about({}, true, std::nullopt));
    registry.add(QStringLiteral("about-card"), QStringLiteral("update-available"),
                 about({release, std::nullopt, {}}, false, std::nullopt));
    registry.add(QStringLiteral("about-card"), QStringLiteral("update-downloading"),
                 about({release, release, VersionUpdateState::downloading(0.3)}, false, std::nullopt));

    const QList<std::tuple<QString, std::optional<bool>, bool>> rows = {
        {QStringLiteral("on"), true, false},
        {QStringLiteral("off"), false, false},
        {QStringLiteral("loading"), true, true},
        {QStringLiteral("unknown"), std::nullopt, false},
    };
    for (const auto &[state, enabled, loading] : rows) {
        registry.add(QStringLiteral("optimization-plan-row"), state, [enabled, loading] {
            auto *row = new OptimizationPlanToggleRow;
            row->setState(enabled, loading);
            return GalleryShot{nullptr, onPanelBackground(row, {520, 100}), nullptr};
        });
    }
    registry.add(QStringLiteral("optimization-plan-sheet"), QStringLiteral("shown"), [] {
        auto *sheet = new OptimizationPlanExplanationSheet;
        auto backdrop = onPanelBackground(sheet, {OptimizationPlanExplanationSheet::sheetWidth + 56, sheet->height() + 56});
        return GalleryShot{nullptr, std::move(backdrop), nullptr};
    });
}

} // namespace

void addAccountPanelScenes(SceneRegistry &registry)
{
    addPanelScenes(registry);
    addAccountCardScenes(registry);
    addAboutScenes(registry);
}
