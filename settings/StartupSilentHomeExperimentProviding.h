#pragma once

#include <QString>

// The silent-home start-up experiment as the settings and the start-up policy hold it. The
// service behind it announces each update of its configuration with updatedNotification.
class StartupSilentHomeExperimentProviding
{
public:
    static inline const QString updatedNotification = QStringLiteral("com.kesto.agent.startupSilentHomeExperiment.updated");

    virtual ~StartupSilentHomeExperimentProviding() = default;
};
