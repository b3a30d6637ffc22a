#include "app/DashboardSlotViews.h"

#include "app/AppEnvironment.h"
#include "dashboard/DashboardWindowState.h"
#include "platform/PlatformServices.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"
#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaDeleteConfirmationDialog.h"
#include "ui/dashboard/personas/PersonaViewModel.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"
#include "ui/onboarding/NewUserHomeGuideView.h"
#include "ui/onboarding/NewUserOptimizationPromptView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/referral/LedgerSheetView.h"

#include <QUrl>

#include <algorithm>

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

// The persona page over one persona model that the dashboard keeps while it lives.
DashboardSlots::View personaPage(AppEnvironment &env)
{
    auto model = std::make_shared<PersonaViewModel>(*env.settingsViewModel);
    UsageAnalyticsService *analytics = env.analyticsService.get();
    return [model, analytics](DashboardWindowState &, QWidget *parent) -> QWidget * {
        // The sidebar's brand sits 50 points down; the page starts 10 above it, at least 20 down.
        constexpr qreal sidebarBrandTopPadding = 50;
        const PersonaContentView::Padding padding{24, 24, std::max<qreal>(20, sidebarBrandTopPadding - 10)};
        return new PersonaContentView(*model, analytics, padding, PersonaContentView::standardIconOptions(), parent);
    };
}

} // namespace

DashboardSlots dashboardSlotViews(AppEnvironment &env)
{
    UrlOpener &urlOpener = *env.platform().urlOpener;
    DashboardSlots slots;
    slots.ledgerSheet = ledgerSheet(*env.fissionStore);
    slots.helpSheet = helpSheet(env);
    slots.personaPage = personaPage(env);
    slots.personaDeleteCard = [](DashboardWindowState &state, QWidget *parent) -> QWidget * {
        return new PersonaDeleteConfirmationDialog([&state] { state.personas.cancelDelete(); },
                                                   [&state] { state.personas.confirmDelete(); }, parent);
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
