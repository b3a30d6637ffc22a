#include "app/DashboardSlotViews.h"

#include "app/AppEnvironment.h"
#include "dashboard/DashboardWindowState.h"
#include "platform/PlatformServices.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"
#include "ui/dashboard/dictionary/DictionaryColumnContentView.h"
#include "ui/dashboard/dictionary/DictionaryDialogs.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"
#include "ui/onboarding/NewUserHomeGuideView.h"
#include "ui/onboarding/NewUserOptimizationPromptView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/referral/LedgerSheetView.h"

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

} // namespace

DashboardSlots dashboardSlotViews(AppEnvironment &env)
{
    UrlOpener &urlOpener = *env.platform().urlOpener;
    DashboardSlots slots;
    slots.ledgerSheet = ledgerSheet(*env.fissionStore);
    slots.helpSheet = helpSheet(env);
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
