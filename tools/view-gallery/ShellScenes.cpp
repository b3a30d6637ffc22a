#include "tools/view-gallery/ShellScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/KeychainService.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/AppConfiguration.h"
#include "ui/shell/SettingsHostView.h"
#include "ui/widgets/ManualTimerSource.h"

#include <QTemporaryDir>

// Puts the sign-in manager into the state a scene draws, which otherwise only its own flows reach.
class UserAuthManagerProbe
{
public:
    static void transition(UserAuthManager &manager, const UserAuthState &state) { manager.stateTransition(state); }
    static void showAgreementPrompt(UserAuthManager &manager, bool showing) { manager.setShowingAgreementPrompt(showing); }
};

namespace {

const QString completedUser = QStringLiteral("user-onboarded");

// One scene's world, as at the first start of the program: an empty keychain, a new user-defaults
// file, a manager that restored nobody and talks to no service.
struct ShellWorld
{
    ShellWorld()
        : keychain(keychainBackend, QStringLiteral("com.kesto.agent"))
        , defaults(folder.filePath(QStringLiteral("defaults.json")))
        , analytics(std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")},
                                                            reporter, RodaLogger(QStringLiteral("analytics"))))
        , manager(keychain, defaults, UserAuthService::create(AppConfiguration::defaults()), nullptr,
                  RodaLogger(QStringLiteral("auth")), analytics, QStringLiteral("view-gallery-device"), QStringLiteral("pellin"))
    {
    }

    QTemporaryDir folder;
    MemoryKeychain keychainBackend;
    KeychainService keychain;
    UserDefaults defaults;
    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics;
    UserAuthManager manager;
    ManualTimerSource timers;
    RecordingUrlOpener urlOpener;
};

UserAuthState signedIn(const QString &userID)
{
    UserAuthSession session;
    session.userID = userID;
    session.accessToken = QStringLiteral("gallery-access");
    session.refreshToken = QStringLiteral("gallery-refresh");
    return UserAuthState::authenticated(session);
}

// The host view at the window's standard size, after the manager was put into `state`.
void addHostScene(SceneRegistry &registry, const QString &state, UserAuthState authState, bool prompt = false)
{
    registry.add(QStringLiteral("settings-host"), state, [authState = std::move(authState), prompt] {
        auto world = std::make_shared<ShellWorld>();
        UserAuthManagerProbe::transition(world->manager, authState);
        auto view = std::make_unique<SettingsHostView>(SettingsHostView::Dependencies{
            .authManager = world->manager,
            .analyticsService = *world->analytics,
            .urlOpener = world->urlOpener,
            .webHost = QUrl(QString::fromLatin1(AppConfiguration::defaultServiceURL)),
            .isOnboardingCompleted = [](const QString &userID) { return userID == completedUser; },
            .makeDashboard = nullptr,
            .windowChanged = nullptr,
            .timers = &world->timers,
        });
        view->setAnimated(false);
        view->resize(1080, 800);
        view->show();
        UserAuthManagerProbe::showAgreementPrompt(world->manager, prompt);
        return GalleryShot{world, std::move(view), nullptr};
    });
}

} // namespace

void addShellScenes(SceneRegistry &registry)
{
    addHostScene(registry, QStringLiteral("signed-out"), UserAuthState::unauthenticated());
    addHostScene(registry, QStringLiteral("agreement-prompt"), UserAuthState::unauthenticated(), true);
    addHostScene(registry, QStringLiteral("onboarding-incomplete"), signedIn(QStringLiteral("user-new")));
    addHostScene(registry, QStringLiteral("dashboard"), signedIn(completedUser));
    addHostScene(registry, QStringLiteral("loading"), UserAuthState::loading());
    addHostScene(registry, QStringLiteral("authorizing"), UserAuthState::authorizing());
}
