#include "app/DashboardSlotViews.h"

#include "app/AppEnvironment.h"
#include "dashboard/DashboardWindowState.h"
#include "platform/PlatformServices.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"
#include "ui/dashboard/history/DashboardDialogCard.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"
#include "ui/onboarding/NewUserHomeGuideView.h"
#include "ui/onboarding/NewUserOptimizationPromptView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/referral/LedgerSheetView.h"

#include "core/Localization.h"

#include <QUrl>

namespace {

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

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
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

} // namespace

DashboardSlots dashboardSlotViews(AppEnvironment &env)
{
    UrlOpener &urlOpener = *env.platform().urlOpener;
    DashboardSlots slots;
    slots.ledgerSheet = ledgerSheet(*env.fissionStore);
    slots.helpSheet = helpSheet(env);
    addHistoryCards(slots);
    slots.newUserGuide = [&urlOpener](DashboardWindowState &, QWidget *parent) -> QWidget * {
        return new NewUserHomeGuideView(urlOpener, parent);
    };
    slots.welcomePrompt = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new NewUserWelcomePromptView(state.newUser, parent);
    };
    slots.optimizationPlanPrompt = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new NewUserOptimizationPromptView([&state] { state.newUser.chooseOptimizationPlan(true); },
                                                 [&state] { state.newUser.chooseOptimizationPlan(false); }, parent);
    };
    slots.benefitUpgradePrompt = [&urlOpener](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new NewUserBenefitUpgradePromptView(
            state.newUser.benefitRemainingDaysText(), state.newUser.isCodingPlanMember(), urlOpener,
            [&state] { state.newUser.completeBenefitUpgrade(); }, parent);
    };
    return slots;
}
