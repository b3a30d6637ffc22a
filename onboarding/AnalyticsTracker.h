#pragma once

#include "core/RodaLogger.h"

#include <QString>
#include <QVariantMap>

// The onboarding's own log of its events: one line each, sent nowhere.
class AnalyticsTracker
{
public:
    static inline const QString onboardingShown = QStringLiteral("onboarding_shown");
    static inline const QString onboardingCompleted = QStringLiteral("onboarding_completed");

    explicit AnalyticsTracker(RodaLogger logger);

    void track(const QString &event, const QVariantMap &extra = {}) const;

private:
    RodaLogger m_logger;
};
