#include "tools/view-gallery/DashboardScenes.h"

#include "tools/view-gallery/DashboardWorld.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "dashboard/DashboardWindowState.h"
#include "ui/dashboard/GlobalToastView.h"
#include "ui/dashboard/PermissionToastView.h"
#include "ui/dashboard/RodaDashboardView.h"
#include "ui/dashboard/SidebarView.h"

#include "core/LocalizationManager.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Like the real sheets and cards, a stand-in asks for less room than its minimum size, which Qt
// holds it to whatever geometry it is given.
class StandIn final : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return fontMetrics().size(0, text()) + QSize(24, 24); }
};

// A labelled stand-in for a view another area fills in.
DashboardSlots::View standIn(const QString &name, QSize size)
{
    return [name, size](DashboardWindowState &, QWidget *parent) -> QWidget * {
        auto *view = new StandIn(name, parent);
        view->setAlignment(Qt::AlignCenter);
        view->setStyleSheet(QStringLiteral("background: #EEF2F8; color: #6E6E73; border: 1px dashed #9AA9C2;"
                                           " border-radius: 16px; font-size: 15px;"));
        view->setMinimumSize(size);
        return view;
    };
}

DashboardSlots standInSlots()
{
    DashboardSlots slots;
    slots.homePage = standIn(QStringLiteral("home page"), {300, 200});
    slots.dictionaryPage = standIn(QStringLiteral("dictionary page"), {300, 200});
    slots.personaPage = standIn(QStringLiteral("persona page"), {300, 200});
    slots.settingsPanel = standIn(QStringLiteral("settings panel"), {760, 580});
    slots.ledgerSheet = standIn(QStringLiteral("points ledger"), {480, 560});
    slots.helpSheet = standIn(QStringLiteral("help and support"), {560, 480});
    slots.resultFeedbackSheet = standIn(QStringLiteral("result feedback"), {520, 420});
    slots.historyDeleteCard = standIn(QStringLiteral("delete record"), {380, 180});
    slots.clearHistoryCard = standIn(QStringLiteral("clear history"), {380, 180});
    slots.batchDeleteCard = standIn(QStringLiteral("delete selection"), {380, 180});
    slots.dictionaryEditCard = standIn(QStringLiteral("edit word"), {420, 240});
    slots.dictionaryDeleteCard = standIn(QStringLiteral("delete word"), {400, 200});
    slots.dictionaryUnsavedChangesCard = standIn(QStringLiteral("unsaved draft"), {400, 200});
    slots.personaDeleteCard = standIn(QStringLiteral("delete persona"), {380, 180});
    slots.welcomePrompt = standIn(QStringLiteral("welcome prompt"), {440, 420});
    slots.optimizationPlanPrompt = standIn(QStringLiteral("optimisation plan prompt"), {420, 300});
    return slots;
}

// The window root at its smallest size after `prepare` put its state in place.
void addWindowScene(SceneRegistry &registry, const QString &state, std::function<void(DashboardWorld &)> prepare)
{
    registry.add(QStringLiteral("dashboard-window"), state, [prepare = std::move(prepare)] {
        auto world = std::make_shared<DashboardWorld>();
        auto view = std::make_unique<RodaDashboardView>(
            RodaDashboardView::Dependencies{*world->state, standInSlots(), nullptr, nullptr, nullptr,
                                            [] { return std::optional<QString>(QStringLiteral("1,234")); }});
        view->resize(RodaDashboardView::minimumSize);
        prepare(*world);
        return GalleryShot{world, std::move(view), nullptr};
    });
}

void addSidebarScene(SceneRegistry &registry, const QString &state, std::optional<QString> points,
                     std::function<void(DashboardNavigation &)> prepare)
{
    registry.add(QStringLiteral("dashboard-sidebar"), state, [points, prepare = std::move(prepare)] {
        auto world = std::make_shared<DashboardWorld>();
        prepare(world->state->navigation);
        auto sidebar = std::make_unique<SidebarView>(world->state->navigation, [points] { return points; });
        sidebar->resize(SidebarView::width, 740);
        return GalleryShot{world, std::move(sidebar), nullptr};
    });
}

// A toast on a piece of the window's background, with room for its shadow.
void addToastScene(SceneRegistry &registry, const QString &state, std::function<QWidget *(QWidget *parent)> make)
{
    registry.add(QStringLiteral("dashboard-toast"), state, [make = std::move(make)] {
        auto world = std::make_shared<DashboardWorld>();
        auto backdrop = std::make_unique<QWidget>();
        backdrop->setStyleSheet(QStringLiteral("background: #F5F5F7;"));
        auto *layout = new QVBoxLayout(backdrop.get());
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(make(backdrop.get()), 0, Qt::AlignCenter);
        backdrop->resize(640, 180);
        return GalleryShot{world, std::move(backdrop), nullptr};
    });
}

} // namespace

void addDashboardScenes(SceneRegistry &registry)
{
    addWindowScene(registry, QStringLiteral("home"), [](DashboardWorld &) {});
    addWindowScene(registry, QStringLiteral("settings-panel"),
                   [](DashboardWorld &world) { world.state->navigation.openSettings(AccountPanelNav::account); });
    addWindowScene(registry, QStringLiteral("help"), [](DashboardWorld &world) { world.state->navigation.openHelp(); });
    addWindowScene(registry, QStringLiteral("points-ledger"),
                   [](DashboardWorld &world) { world.state->navigation.openLedgerSheet(); });
    addWindowScene(registry, QStringLiteral("dialog-behind-settings"), [](DashboardWorld &world) {
        world.state->historyMutations.presentClearHistoryDialog();
        world.state->navigation.openSettings(AccountPanelNav::account);
    });
    addWindowScene(registry, QStringLiteral("unsaved-draft-over-settings"), [](DashboardWorld &world) {
        world.state->navigation.openSettings(AccountPanelNav::account);
        world.draft.setDraftText(QStringLiteral("draft"));
        world.state->dictionary.requestExit(DictionaryExitAction::closeWindow);
    });
    addWindowScene(registry, QStringLiteral("new-user-prompt"), [](DashboardWorld &world) {
        UserAuthSession session;
        session.userID = QStringLiteral("gallery-user");
        session.firstLogin = true;
        world.state->newUser.evaluateNewUserPrompts(UserAuthState::authenticated(session));
    });
    addWindowScene(registry, QStringLiteral("result-feedback"), [](DashboardWorld &world) {
        ResultFeedbackContext context;
        context.historyID = QUuid::createUuid();
        context.transcriptText = QStringLiteral("Let's meet at the station at nine.");
        world.feedbackContext = context;
        world.state->feedback.presentResultFeedback(context.historyID);
    });
    addWindowScene(registry, QStringLiteral("history-delete"), [](DashboardWorld &world) {
        RodaMessage message;
        message.id = QUuid::createUuid();
        world.state->historyMutations.requestMessageDeletion(message);
    });
    addWindowScene(registry, QStringLiteral("batch-delete"),
                   [](DashboardWorld &world) { world.state->historyMutations.presentBatchDeleteDialog(); });
    addWindowScene(registry, QStringLiteral("dictionary-edit"), [](DashboardWorld &world) {
        world.state->dictionary.presentEditDialog(QStringLiteral("word-1"), QStringLiteral("Vendral"));
    });
    addWindowScene(registry, QStringLiteral("dictionary-delete"), [](DashboardWorld &world) {
        world.state->dictionary.requestDeleteTerm({QStringLiteral("word-1"), QStringLiteral("Vendral")});
    });
    addWindowScene(registry, QStringLiteral("persona-delete"),
                   [](DashboardWorld &world) { world.state->personas.setShowDeleteConfirmation(true); });
    addWindowScene(registry, QStringLiteral("optimization-plan-prompt"),
                   [](DashboardWorld &world) { world.state->newUser.presentOptimizationPlanPrompt(); });
    addWindowScene(registry, QStringLiteral("persona-save-error"), [](DashboardWorld &world) {
        world.state->personas.setSaveError(
            QStringLiteral("A persona with this name already exists. Choose another name and save again."));
    });
    addWindowScene(registry, QStringLiteral("permission-warning"), [](DashboardWorld &world) {
        world.state->toasts.setPermissionState({false, true, false});
        world.state->toasts.showHomeToast(QStringLiteral("Copied"));
    });
    addWindowScene(registry, QStringLiteral("toasts-together"), [](DashboardWorld &world) {
        world.state->toasts.showHomeToast(QStringLiteral("Deleted"));
        world.state->toasts.showDictionaryToast(GlobalToastPresentation::dictionarySuccess(QStringLiteral("Added 2 words")));
    });

    for (SidebarRoute route : sidebarroute::primaryRoutes())
        addSidebarScene(registry, sidebarroute::rawValue(route), std::nullopt,
                        [route](DashboardNavigation &navigation) { navigation.selectSidebarRoute(route); });
    addSidebarScene(registry, QStringLiteral("points-shown"), QStringLiteral("1,234"), [](DashboardNavigation &) {});
    addSidebarScene(registry, QStringLiteral("settings-open"), QStringLiteral("25"),
                    [](DashboardNavigation &navigation) { navigation.openSettings(AccountPanelNav::account); });
    addSidebarScene(registry, QStringLiteral("help-open"), std::nullopt,
                    [](DashboardNavigation &navigation) { navigation.openHelp(); });

    const auto card = [](GlobalToastPresentation presentation) {
        return [presentation](QWidget *parent) -> QWidget * { return new GlobalToastView(presentation, parent); };
    };
    using Style = GlobalToastPresentation::Style;
    addToastScene(registry, QStringLiteral("home"),
                  card(GlobalToastPresentation::plain(QStringLiteral("Copied"), Style::success)));
    addToastScene(registry, QStringLiteral("retry"),
                  card(GlobalToastPresentation::plain(QStringLiteral("Retry failed. Please try again later."), Style::error)));
    addToastScene(registry, QStringLiteral("two-lines"),
                  card(GlobalToastPresentation::plain(
                      QStringLiteral("The service didn't respond in time, so your words were kept and will be sent again "
                                     "later when the connection is back."),
                      Style::error)));
    addToastScene(registry, QStringLiteral("dictionary-success"),
                  card(GlobalToastPresentation::dictionarySuccess(QStringLiteral("Added 2 words"))));
    addToastScene(registry, QStringLiteral("dictionary-error"),
                  card(GlobalToastPresentation::dictionaryError(QStringLiteral("No network connection"))));
    for (SystemPermission permission : {SystemPermission::accessibility, SystemPermission::microphone}) {
        addToastScene(registry,
                      permission == SystemPermission::microphone ? QStringLiteral("permission-microphone")
                                                                 : QStringLiteral("permission-accessibility"),
                      [permission](QWidget *parent) -> QWidget * {
                          auto *warning = new PermissionToastView(
                              permission, [] {}, parent);
                          warning->setFixedWidth(PermissionToastView::maximumWidth);
                          return warning;
                      });
    }
}
