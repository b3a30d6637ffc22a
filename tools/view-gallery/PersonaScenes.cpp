#include "tools/view-gallery/PersonaScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "account/UserSessionProviding.h"
#include "audio/AudioInputDeviceManager.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "input/hotkeys/HotkeyManager.h"
#include "personas/PersonaCacheStore.h"
#include "personas/PersonaCoordinator.h"
#include "personas/PersonaHttpRequest.h"
#include "personas/PersonaSelectionService.h"
#include "personas/RemotePersonaRepository.h"
#include "personas/UserPreferenceCoordinator.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/SharedCredentialStore.h"
#include "settings/SettingsViewModel.h"
#include "settings/StartupSilentHomeExperimentProviding.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/PersonaBook.h"
#include "tools/dev-service/routes/Routes.h"
#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaDeleteConfirmationDialog.h"
#include "ui/dashboard/personas/PersonaEditorIconGrid.h"
#include "ui/dashboard/personas/PersonaEditorPanelView.h"
#include "ui/dashboard/personas/PersonaListPanelView.h"
#include "ui/dashboard/personas/PersonaViewModel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const QString personaSceneUserID = QStringLiteral("gallery-user");

void waitInPersonaScene(const std::function<bool()> &condition, const char *what)
{
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!condition()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

class PersonaSceneNoExperiment : public StartupSilentHomeExperimentProviding
{
};

class PersonaSceneUser : public UserSessionProviding
{
public:
    std::optional<UserAuthSession> currentSession() const override { return session; }
    std::optional<UserAuthSession> session;
};

// The dev service on loopback with a signed-in user who has personas of their own, and the
// settings model over the persona services as the composition root makes it.
class PersonaWorld
{
public:
    explicit PersonaWorld(const QStringList &customNames)
    {
        devservice::installRoutes(m_service);
        if (m_service.listen() == 0)
            throw std::runtime_error("the dev service could not listen on loopback");
        AppConfiguration configuration = AppConfiguration::defaults();
        const QString base = m_service.baseUrl().toString(QUrl::StripTrailingSlash);
        for (const OrvDomainKey &key : AppDomainKey::all)
            configuration.domains[configuration.environment].insert(key, base);
        m_analytics->configure(std::nullopt);
        AppNetworkConfig::setupNetwork(m_analytics, configuration);
        const QString accessToken = m_service.state().signIn(personaSceneUserID).accessToken;
        SharedCredentialStore::replace(QStringLiteral("Bearer ") + accessToken, personaSceneUserID);
        UserAuthSession session;
        session.userID = personaSceneUserID;
        session.accessToken = accessToken;
        m_user->session = session;
        for (const QString &name : customNames) {
            m_service.state().personas().add(personaSceneUserID, 0,
                                             {name, QStringLiteral("star"),
                                              QStringLiteral("Answer like a ") + name.toLower()
                                                  + QStringLiteral(": short sentences,\n\n  plain words, no filler."),
                                              QString()});
        }
        QCoro::Task<void> refresh = m_coordinator.refreshPersonas();
        waitInPersonaScene([&refresh] { return refresh.isReady(); }, "the personas");
        settle();
    }

    SettingsViewModel &model() { return m_model; }
    PersonaViewModel &viewModel() { return m_viewModel; }
    // The id of the user's persona called `name`.
    QString customID(const QString &name) const
    {
        for (const PersonaConfig &persona : m_model.savedPersonas()) {
            if (persona.name == name)
                return persona.id;
        }
        throw std::runtime_error("no persona called " + name.toStdString());
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    devservice::DevService m_service;
    RecordingAnalyticsReporter m_reporter;
    std::shared_ptr<UsageAnalyticsService> m_analytics = std::make_shared<UsageAnalyticsService>(
        UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")}, m_reporter,
        RodaLogger(QStringLiteral("analytics")));
    QTemporaryDir m_folder;
    UserDefaults m_defaults{m_folder.path() + QStringLiteral("/defaults.json")};
    MemoryKeychain m_keychainBackend;
    KeychainService m_keychain{m_keychainBackend, QStringLiteral("com.kesto.agent")};
    SettingsStore m_store{m_defaults, m_keychain, &UserPreferenceCoordinator::normalizedHotwordEntries};
    std::shared_ptr<PersonaSceneUser> m_user = std::make_shared<PersonaSceneUser>();
    PersonaCacheStore m_cache{m_defaults};
    PersonaCoordinator m_coordinator{std::make_shared<RemotePersonaRepository>(std::make_shared<PersonaHttpRequest>(), m_user),
                                     m_store,
                                     m_user,
                                     m_cache,
                                     PersonaConfigMapper(),
                                     PersonaInputValidator(),
                                     RodaLogger(QStringLiteral("personas"))};
    PersonaSelectionService m_selection{m_store, m_coordinator};
    FakeGlobalKeyboard m_keyboard;
    FakeKeyboardInputSources m_inputSources;
    HotkeyManager m_hotkeys{m_keyboard, m_inputSources, RodaLogger(QStringLiteral("hotkey"))};
    FakeAudioDeviceSystem m_devices;
    AudioInputDeviceManager m_inputDevices{m_devices};
    PersonaSceneNoExperiment m_experiment;
    SettingsViewModel m_model{
        {m_store, m_hotkeys, m_inputDevices, *m_analytics, m_experiment, nullptr, &m_coordinator, &m_selection},
        RodaLogger(QStringLiteral("settings"))};
    PersonaViewModel m_viewModel{m_model};
};

std::unique_ptr<QWidget> personaCanvas(QSize size)
{
    auto result = std::make_unique<QWidget>();
    result->setAutoFillBackground(true);
    QPalette palette = result->palette();
    palette.setColor(QPalette::Window, QColor(0xF7, 0xF7, 0xF8));
    result->setPalette(palette);
    result->resize(size);
    return result;
}

void addPersonaPageScene(SceneRegistry &registry, const QString &state, const std::function<void(PersonaWorld &)> &drive)
{
    registry.add(QStringLiteral("persona-page"), state, [drive] {
        auto world = std::make_shared<PersonaWorld>(QStringList{QStringLiteral("Pirate")});
        auto page = personaCanvas({900, 860});
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new PersonaContentView(world->viewModel(), nullptr, {24, 24, 40}, PersonaContentView::standardIconOptions()));
        page->show();
        drive(*world);
        PersonaWorld::settle();
        return GalleryShot{world, std::move(page), nullptr};
    });
}

} // namespace

void addPersonaScenes(SceneRegistry &registry)
{
    addPersonaPageScene(registry, QStringLiteral("built-in-selected"),
                        [](PersonaWorld &world) { world.model().selectPersona(QStringLiteral("translator")); });
    addPersonaPageScene(registry, QStringLiteral("custom-selected"),
                        [](PersonaWorld &world) { world.model().selectPersona(world.customID(QStringLiteral("Pirate"))); });
    addPersonaPageScene(registry, QStringLiteral("editor-open"), [](PersonaWorld &world) {
        world.model().beginAddingPersona();
        world.model().setPersonaEditorName(QStringLiteral("Meeting notes"));
        world.model().setPersonaEditorSymbol(QStringLiteral("book.fill"));
        world.model().setPersonaEditorStyle(QStringLiteral("Turn the dictation into tidy meeting notes with a short list of "
                                                           "decisions and who does what next."));
    });

    registry.add(QStringLiteral("persona-editor-icon-grid"), QStringLiteral("own-symbol-selected"), [] {
        auto panel = personaCanvas({460, 560});
        auto *layout = new QVBoxLayout(panel.get());
        layout->setContentsMargins(24, 24, 24, 24);
        auto *editor = new PersonaEditorPanelView;
        editor->setContent({.isBuiltin = false,
                            .canSave = true,
                            .canRemove = true,
                            .name = QStringLiteral("Pirate"),
                            .symbol = QStringLiteral("person.crop.circle"),
                            .style = QStringLiteral("Arr."),
                            .iconOptions = PersonaContentView::editorIconOptions(PersonaContentView::standardIconOptions(),
                                                                                 QStringLiteral("person.crop.circle"))});
        layout->addWidget(editor);
        panel->show();
        return GalleryShot{nullptr, std::move(panel), nullptr};
    });

    registry.add(QStringLiteral("persona-list"), QStringLiteral("active-and-shortcut-chips"), [] {
        auto world = std::make_shared<PersonaWorld>(
            QStringList{QStringLiteral("Pirate"), QStringLiteral("A persona whose name is far too long for one line of the list"),
                        QStringLiteral("Poet")});
        world->model().selectPersona(world->customID(QStringLiteral("Pirate")));
        PersonaWorld::settle();
        auto panel = personaCanvas({348, 900});
        auto *layout = new QVBoxLayout(panel.get());
        layout->setContentsMargins(24, 24, 24, 24);
        auto *list = new PersonaListPanelView;
        list->setContent(world->model().savedPersonas(), world->model().activePersonaID(),
                         [](qsizetype position) { return PersonaContentView::personaShortcutLabel(position, true); });
        layout->addWidget(list);
        panel->show();
        return GalleryShot{world, std::move(panel), nullptr};
    });

    registry.add(QStringLiteral("persona-delete-confirmation"), QStringLiteral("shown"), [] {
        auto backdrop = personaCanvas({460, 260});
        auto *layout = new QVBoxLayout(backdrop.get());
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(new PersonaDeleteConfirmationDialog([] {}, [] {}));
        backdrop->show();
        return GalleryShot{nullptr, std::move(backdrop), nullptr};
    });
}
