#include "app/StartupSilentHomeExperimentService.h"

#include "core/NotificationCenter.h"

StartupSilentHomeExperimentService::StartupSilentHomeExperimentService(RodaLogger logger, QObject *parent)
    : QObject(parent)
    , m_logger(std::move(logger))
{
    observeABUpdates();
}

void StartupSilentHomeExperimentService::observeABUpdates()
{
    NotificationCenter::defaultCenter().observe(abConfigurationUpdatedNotification, this, [this](const QVariantMap &) {
        m_logger.debug(QStringLiteral("startup silent home experiment config updated"));
        NotificationCenter::defaultCenter().post(updatedNotification);
    });
}

#include "moc_StartupSilentHomeExperimentService.cpp"
