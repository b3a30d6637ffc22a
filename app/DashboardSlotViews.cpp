#include "app/DashboardSlotViews.h"

#include "app/AppEnvironment.h"
#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "dashboard/DashboardLayout.h"
#include "dashboard/DashboardWindowState.h"
#include "input/hotkeys/HotkeyManager.h"
#include "platform/PlatformServices.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"
#include "settings/SettingsViewModel.h"
#include "ui/account-panel/UserAccountPanelView.h"
#include "ui/account-panel/settings/AccountPanelSettingsTabContent.h"
#include "ui/dashboard/dictionary/DictionaryColumnContentView.h"
#include "ui/dashboard/dictionary/DictionaryDialogs.h"
#include "ui/dashboard/feedback/HistoryResultFeedbackSheet.h"
#include "ui/dashboard/history/DashboardDialogCard.h"
#include "ui/dashboard/history/HistoryPanelView.h"
#include "ui/dashboard/history/PinnedHistoryHeaderView.h"
#include "ui/dashboard/home/HomeGreeting.h"
#include "ui/dashboard/home/HomeHeroFeed.h"
#include "ui/dashboard/home/HomeScrollContentView.h"
#include "ui/dashboard/home/HomeScrollViewContainer.h"
#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaDeleteConfirmationDialog.h"
#include "ui/dashboard/personas/PersonaViewModel.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"
#include "ui/onboarding/NewUserHomeGuideView.h"
#include "ui/onboarding/NewUserOptimizationPromptView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/referral/LedgerSheetView.h"
#include "update/VersionUpdateController.h"

#include <QPointer>
#include <QUrl>

namespace {

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

DashboardSlots::View ledgerSheet(FissionStore &fission)
{
    return [&fission](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new LedgerSheetView(
            fission, [&state] { state.navigation.closeLedgerSheet(); },
            [&fission](const FissionLedgerEntry &shown) { FissionDashboardActions::loadMoreLedgerIfNeeded(fission, shown); },
            LedgerSheetView::DateStyle::current(), parent);
    };
}

DashboardSlots::View helpSheet(AppEnvironment &env)
{
    return [&env](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        const HelpSupportSheetModel::Services services{
            *env.usageStore, *env.feedbackService,      *env.networkDiagnosticsService,        *env.feedbackTelemetry,
            *env.timers,     *env.platform().urlOpener, QUrl(env.configuration().documentHost)};
        return new HelpSupportSheet(
            services, [&state] { state.navigation.closeHelp(); }, HelpSupportSheet::followingTheRoute(), parent);
    };
}

DashboardSlots::View settingsPanel(AppEnvironment &env)
{
    return [&env](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        const MicrophoneLevelTest::Services microphone{*env.settingsViewModel,
                                                       *env.audioInputDeviceManager,
                                                       *env.platform().audioCapture,
                                                       *env.recordingViewModel,
                                                       env.scheduler(),
                                                       *env.programQuit,
                                                       env.audioController.get()};
        auto *settingsTab = new AccountPanelSettingsTabContent(microphone, *env.platform().globalKeyboard);
        // Held weakly: the panel may go after the hotkeys when the program ends.
        QPointer<HotkeyManager> hotkeys(env.hotkeyManager.get());
        UserAccountPanelView::Services services{*env.authManager,
                                                *env.versionUpdateController,
                                                *settingsTab,
                                                *env.platform().urlOpener,
                                                *env.platform().pasteboard,
                                                QUrl(env.configuration().documentHost),
                                                [hotkeys](bool active) {
                                                    if (hotkeys)
                                                        hotkeys->setDictationShortcutCaptureActive(active);
                                                }};
        DashboardNavigation &navigation = state.navigation;
        auto *panel = new UserAccountPanelView(
            std::move(services), navigation.selectedSettingsNav(),
            [&navigation](AccountPanelNav nav) { navigation.setSelectedSettingsNav(nav); },
            [&navigation] { navigation.closeSettings(); }, parent);
        // The tab goes with the panel's last child: after the panel's own destructor, which ends
        // a running test, and after the cards made with the panel.
        QObject::connect(new QObject(panel), &QObject::destroyed, [settingsTab] { delete settingsTab; });
        return panel;
    };
}

HistoryPanelView::Services historyPanelServices(AppEnvironment &env)
{
    SettingsViewModel &settings = *env.settingsViewModel;
    const auto hotkeyDisplay = [&settings] {
        return homegreeting::hotkeyDisplay(
            {settings.hotkeyDescriptor(), settings.hotkeyDescription(), settings.handsFreeHotkeyDescriptor()});
    };
    return {*env.usageDashboardViewModel, *env.retryCenter, *env.platform().pasteboard, hotkeyDisplay,
            HistoryHeaderMetrics{.stickyTop = dashboardlayout::contentTopInset()}};
}

DashboardSlots::View homePage(AppEnvironment &env)
{
    return [&env](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        const auto historyPanel = [&env, &state](QWidget *panelParent) -> QWidget * {
            return new HistoryPanelView(state, historyPanelServices(env), panelParent);
        };
        auto *content = new HomeScrollContentView(state, historyPanel, {});
        auto *page = new HomeScrollViewContainer(state, content, parent);
        new PinnedHistoryHeaderView(state, *page, dashboardlayout::contentTopInset());
        new HomeHeroFeed(
            *env.settingsViewModel, *env.authManager, LocalizationManager::shared(),
            [content](const HomeHeroInputs &inputs) { content->setHeroInputs(inputs); }, content);
        return page;
    };
}

DashboardSlots::View resultFeedbackSheet()
{
    return [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        const std::optional<ResultFeedbackContext> &context = state.feedback.activeContext();
        return context ? new HistoryResultFeedbackSheet(context->transcriptText, state.feedback, parent) : nullptr;
    };
}

void addHistoryCards(DashboardSlots &slots)
{
    slots.historyDeleteCard = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        HistoryMutations &history = state.historyMutations;
        return historydialogs::historyDeletionDialog(
            [] { return text("roda_dashboard_delete_this_record"); },
            [] { return text("settings_history_delete_unrecoverable"); }, [&history] { history.dismissHistoryDeletionDialog(); },
            [&history] {
                if (const std::optional<RodaMessage> message = history.pendingDeleteMessage())
                    history.confirmDeleteHistoryMessage(*message);
            },
            parent);
    };
    slots.clearHistoryCard = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        HistoryMutations &history = state.historyMutations;
        return historydialogs::clearHistoryDialog([&history] { history.dismissClearHistoryDialog(); },
                                                  [&history] { history.confirmClearHistory(); }, parent);
    };
    slots.batchDeleteCard = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        HistoryMutations &history = state.historyMutations;
        DashboardDialogCard *card = historydialogs::batchHistoryDeletionDialog(
            [&history] { return qint64(history.selectedBatchHistoryIDs().size()); },
            [&history] { history.dismissBatchDeleteDialog(); }, [&history] { history.confirmBatchHistoryDeletion(); }, parent);
        QObject::connect(&history, &HistoryMutations::changed, card, &DashboardDialogCard::refreshTexts);
        return card;
    };
}

void addDictionaryViews(DashboardSlots &slots)
{
    slots.dictionaryPage = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new DictionaryColumnContentView(state.dictionary, state.draftStore, state.toasts, parent);
    };
    slots.dictionaryEditCard = [](DashboardWindowState &state, QWidget *parent) {
        return DictionaryDialogs::makeEditDialog(state.dictionary, parent);
    };
    slots.dictionaryDeleteCard = [](DashboardWindowState &state, QWidget *parent) {
        return DictionaryDialogs::makeDeleteDialog(state.dictionary, parent);
    };
    slots.dictionaryUnsavedChangesCard = [](DashboardWindowState &state, QWidget *parent) {
        return DictionaryDialogs::makeUnsavedChangesDialog(state.dictionary, parent);
    };
}

// The persona page over the one persona model the window keeps while it lives.
DashboardSlots::View personaPage(AppEnvironment &env)
{
    return [&env](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        auto &model = static_cast<PersonaViewModel &>(state.personaViewModel(
            [&env](QObject *owner) -> QObject * { return new PersonaViewModel(*env.settingsViewModel, owner); }));
        const PersonaContentView::Padding padding{dashboardlayout::mainContentHorizontalPadding,
                                                  dashboardlayout::mainContentTrailingPadding,
                                                  dashboardlayout::contentTopInset()};
        return new PersonaContentView(model, env.analyticsService.get(), padding, PersonaContentView::standardIconOptions(),
                                      parent);
    };
}

void addPersonaViews(DashboardSlots &slots, AppEnvironment &env)
{
    slots.personaPage = personaPage(env);
    slots.personaDeleteCard = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new PersonaDeleteConfirmationDialog([&state] { state.personas.cancelDelete(); },
                                                   [&state] { state.personas.confirmDelete(); }, parent);
    };
}

void addNewUserViews(DashboardSlots &slots, UrlOpener &urlOpener, const AppConfiguration &configuration)
{
    slots.newUserGuide = [&urlOpener, guidePage = QUrl(configuration.guidePage)](DashboardWindowState &,
                                                                                 QWidget *parent) -> QWidget * {
        return new NewUserHomeGuideView(urlOpener, guidePage, parent);
    };
    slots.welcomePrompt = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new NewUserWelcomePromptView(state.newUser, parent);
    };
    slots.optimizationPlanPrompt = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new NewUserOptimizationPromptView([&state] { state.newUser.chooseOptimizationPlan(true); },
                                                 [&state] { state.newUser.chooseOptimizationPlan(false); }, parent);
    };
    slots.benefitUpgradePrompt = [&urlOpener, productSite = QUrl(configuration.productSite)](DashboardWindowState &state,
                                                                                             QWidget *parent) -> QWidget * {
        return new NewUserBenefitUpgradePromptView(
            state.newUser.benefitRemainingDaysText(), state.newUser.isCodingPlanMember(), urlOpener, productSite,
            [&state] { state.newUser.completeBenefitUpgrade(); }, parent);
    };
}

} // namespace

DashboardSlots dashboardSlotViews(AppEnvironment &env)
{
    DashboardSlots slots;
    slots.homePage = homePage(env);
    slots.settingsPanel = settingsPanel(env);
    slots.ledgerSheet = ledgerSheet(*env.fissionStore);
    slots.helpSheet = helpSheet(env);
    slots.resultFeedbackSheet = resultFeedbackSheet();
    addHistoryCards(slots);
    addDictionaryViews(slots);
    addPersonaViews(slots, env);
    addNewUserViews(slots, *env.platform().urlOpener, env.configuration());
    return slots;
}
