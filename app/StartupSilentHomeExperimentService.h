#pragma once

#include "settings/StartupSilentHomeExperimentProviding.h"

#include "core/RodaLogger.h"

#include <QObject>

// The silent-home start-up experiment: relays each update of the analytics reporter's A/B
// configuration to the settings screens as updatedNotification. Main thread.
class StartupSilentHomeExperimentService final
    : public QObject
    , public StartupSilentHomeExperimentProviding
{
    Q_OBJECT

public:
    // What the analytics reporter posts when it has taken a new A/B configuration.
    static inline const QString abConfigurationUpdatedNotification = QStringLiteral("UsageAnalyticsABConfigurationUpdated");

    explicit StartupSilentHomeExperimentService(RodaLogger logger, QObject *parent = nullptr);

private:
    void observeABUpdates();

    RodaLogger m_logger;
};
