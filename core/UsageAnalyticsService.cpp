#include "core/UsageAnalyticsService.h"

#include "core/NotificationCenter.h"
#include "core/UsageAnalyticsSSID.h"
#include "platform/AnalyticsReporter.h"

#include <QStringList>

UsageAnalyticsService::UsageAnalyticsService(Configuration configuration, std::shared_ptr<AnalyticsReporter> reporter,
                                             RodaLogger logger)
    : m_configuration(std::move(configuration))
    , m_reporter(std::move(reporter))
    , m_logger(std::move(logger))
{
}

UsageAnalyticsService::UsageAnalyticsService(Configuration configuration, AnalyticsReporter &reporter, RodaLogger logger)
    : UsageAnalyticsService(std::move(configuration), std::shared_ptr<AnalyticsReporter>(std::shared_ptr<void>(), &reporter),
                            std::move(logger))
{
}

std::optional<QString> UsageAnalyticsService::currentUserID() const
{
    std::lock_guard lock(m_userMutex);
    return m_currentUserID;
}

void UsageAnalyticsService::configure(const std::optional<QString> &initialUserID)
{
    const bool hasInitialUser = initialUserID && !initialUserID->isEmpty();
    if (m_isConfigured) {
        if (hasInitialUser && currentUserID() != initialUserID)
            setUserID(*initialUserID);
        return;
    }
    AnalyticsReporter::Configuration reporterConfiguration;
    reporterConfiguration.appID = m_configuration.appID;
    reporterConfiguration.channel = m_configuration.channel;
    reporterConfiguration.serviceVendor = QStringLiteral("private");
    reporterConfiguration.autoTrackEnabled = false;
    reporterConfiguration.abTestEnabled = true;
    reporterConfiguration.debugLogEnabled = m_configuration.enableDebugLog;
    reporterConfiguration.logEncryptionEnabled = m_configuration.enableEncryption;
    if (hasInitialUser) {
        reporterConfiguration.initialUserUniqueID = initialUserID;
        {
            std::lock_guard lock(m_userMutex);
            m_currentUserID = initialUserID;
        }
        UsageAnalyticsSSID::updateValue(initialUserID, m_logger);
    }
    m_reporter->start(reporterConfiguration);
    m_reporter->setRequestHostCallback([configuration = m_configuration](const QString &, AnalyticsReporter::RequestKind kind) {
        if (kind == AnalyticsReporter::RequestKind::ABTestConfiguration && configuration.abTestHost)
            return *configuration.abTestHost;
        return configuration.reportHost;
    });
    m_reporter->setRegistrationHandler([](const QString &userUniqueID) {
        NotificationCenter::defaultCenter().post(NotificationName::analyticsRegistrationSucceeded,
                                                 {{QStringLiteral("UserUniqueID"), userUniqueID}});
    });
    for (auto it = m_configuration.customHeaders.cbegin(); it != m_configuration.customHeaders.cend(); ++it)
        m_reporter->setCustomHeader(it.key(), it.value().toString());
    // Observed before tracking starts, so that a registration made at once is not missed.
    UsageAnalyticsSSID::registerIfNeeded(m_logger);
    m_reporter->startTracking();
    m_reporter->fetchABTestConfiguration();
    m_isConfigured = true;
    m_logger.info(QStringLiteral("Usage analytics configured (appID=") + m_configuration.appID + QLatin1Char(')'));
}

void UsageAnalyticsService::setTrackingEnabled(bool enabled)
{
    m_trackingEnabled = enabled;
    if (m_isConfigured)
        m_logger.debug(enabled ? QStringLiteral("Analytics tracking enabled") : QStringLiteral("Analytics tracking disabled"));
}

void UsageAnalyticsService::setUserID(const QString &userID)
{
    if (!m_isConfigured) {
        m_logger.error(QStringLiteral("Attempted to set analytics user before configuration"));
        return;
    }
    {
        std::lock_guard lock(m_userMutex);
        if (userID.isEmpty() || m_currentUserID == userID)
            return;
        m_currentUserID = userID;
    }
    m_reporter->setCurrentUserUniqueID(userID);
    UsageAnalyticsSSID::updateValue(userID, m_logger);
    m_logger.debug(QStringLiteral("Analytics user set: ") + userID);
}

void UsageAnalyticsService::clearUserID()
{
    if (!m_isConfigured)
        return;
    {
        std::lock_guard lock(m_userMutex);
        if (!m_currentUserID)
            return;
        m_currentUserID.reset();
    }
    m_reporter->clearUserUniqueID();
    UsageAnalyticsSSID::updateValue(std::nullopt, m_logger);
    m_logger.debug(QStringLiteral("Analytics user cleared"));
}

void UsageAnalyticsService::track(const UsageAnalyticsEvent &event)
{
    if (!m_isConfigured) {
        m_logger.error(QStringLiteral("Analytics not configured, dropping event ") + event.name());
        return;
    }
    if (!m_trackingEnabled) {
        m_logger.debug(QStringLiteral("Analytics disabled, dropping event ") + event.name());
        return;
    }
    AnalyticsParams params = event.params().value_or(AnalyticsParams());
    params.insert(QStringLiteral("product"), QStringLiteral("palvorin"));
    m_reporter->record(event.name(), params);
    m_logger.debug(QStringLiteral("Tracked event ") + event.name() + QStringLiteral(" params=") + describeForLog(params));
}

void UsageAnalyticsService::stopSending()
{
    m_reporter->stopSending();
}

QString UsageAnalyticsService::describeForLog(const AnalyticsParams &params)
{
    QStringList pairs;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString value = std::visit(
            [](const auto &v) -> QString {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    return v ? QStringLiteral("true") : QStringLiteral("false");
                else if constexpr (std::is_same_v<T, QString>)
                    return QStringLiteral("<text>");
                else
                    return QString::number(v);
            },
            it.value());
        pairs.append(QLatin1Char('"') + it.key() + QStringLiteral("\": ") + value);
    }
    return QLatin1Char('[') + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
}
