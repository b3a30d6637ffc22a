#pragma once

#include "core/UsageAnalyticsEvent.h"

#include <QString>

#include <functional>
#include <optional>

class DashboardToasts;

// What the pages of the detail pane report back that only the window records: a copied history
// record, a retry asked for, and the new-user guide coming on screen (once each time it shows).
// Main thread only.
class DetailPaneActions
{
public:
    using Track = std::function<void(const UsageAnalyticsEvent &event)>;

    DetailPaneActions(Track track, DashboardToasts &toasts);

    void handleHistoryCopy();
    void trackHistoryRetry(const std::optional<QString> &requestID);
    void trackOnboardingHomepageIfNeeded();
    // The guide left the screen: the next showing is recorded again.
    void onboardingHomepageLeft() { m_hasTrackedOnboardingHomepage = false; }

private:
    const Track m_track;
    DashboardToasts &m_toasts;
    bool m_hasTrackedOnboardingHomepage = false;
};
