#include "tools/view-gallery/PersonaScenes.h"

#include "tools/view-gallery/GallerySignedInService.h"
#include "tools/view-gallery/GalleryWait.h"
#include "tools/view-gallery/SceneRegistry.h"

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
#include "settings/SettingsViewModel.h"
#include "settings/StartupSilentHomeExperimentProviding.h"
#include "tools/dev-service/PersonaBook.h"
#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaDeleteConfirmationDialog.h"
#include "ui/dashboard/personas/PersonaEditorIconGrid.h"
#include "ui/dashboard/personas/PersonaEditorPanelView.h"
#include "ui/dashboard/personas/PersonaListPanelView.h"
#include "ui/dashboard/personas/PersonaViewModel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

class PersonaSceneNoExperiment : public StartupSilentHomeExperimentProviding
{
};

// The dev service on loopback with a signed-in user who has personas of their own, and the
// settings model over the persona services as the composition root makes it.
class PersonaWorld
{
public:
    explicit PersonaWorld(const QStringList &customNames)
    {
        for (const QString &name : customNames) {
            m_signedIn.service().state().personas().add(m_signedIn.userID(), 0,
                                                        {name, QStringLiteral("star"),
                                                         QStringLiteral("Answer like a ") + name.toLower()
                                                             + QStringLiteral(": short sentences,\n\n  plain words, no filler."),
                                                         QString()});
        }
        QCoro::Task<void> refresh = m_coordinator.refreshPersonas();
        waitInGallery([&refresh] { return refresh.isReady(); }, "the personas");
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
    GallerySignedInService m_signedIn{QStringLiteral("gallery-user")};
    QTemporaryDir m_folder;
    UserDefaults m_defaults{m_folder.path() + QStringLiteral("/defaults.json")};
    MemoryKeychain m_keychainBackend;
    KeychainService m_keychain{m_keychainBackend, QStringLiteral("com.kesto.agent")};
    SettingsStore m_store{m_defaults, m_keychain, &UserPreferenceCoordinator::normalizedHotwordEntries};
    PersonaCacheStore m_cache{m_defaults};
    PersonaCoordinator m_coordinator{
        std::make_shared<RemotePersonaRepository>(std::make_shared<PersonaHttpRequest>(), m_signedIn.user()),
        m_store,
        m_signedIn.user(),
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
        {m_store, m_hotkeys, m_inputDevices, *m_signedIn.analytics(), m_experiment, nullptr, &m_coordinator, &m_selection},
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
