#include "dashboard/DetailPaneActions.h"

#include "dashboard/DashboardToasts.h"

#include "core/Localization.h"

DetailPaneActions::DetailPaneActions(Track track, DashboardToasts &toasts)
    : m_track(std::move(track))
    , m_toasts(toasts)
{
}

void DetailPaneActions::handleHistoryCopy()
{
    m_track(UsageAnalyticsEvent::historyCopy());
    m_toasts.showHomeToast(localizedString(QStringLiteral("roda_dashboard_copied")));
}

void DetailPaneActions::trackHistoryRetry(const std::optional<QString> &requestID)
{
    m_track(UsageAnalyticsEvent::clickRetry(requestID.value_or(QString())));
}

void DetailPaneActions::trackOnboardingHomepageIfNeeded()
{
    if (m_hasTrackedOnboardingHomepage)
        return;
    m_hasTrackedOnboardingHomepage = true;
    m_track(UsageAnalyticsEvent::pageview(QStringLiteral("enter_onboarding_homepage")));
}
