#pragma once

#include "core/RodaLogger.h"
#include "core/UsageAnalyticsEvent.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class AnalyticsReporter;

// The application's one gateway to the analytics reporter: starts it once, tells it who is
// signed in, and records events while analytics is configured and switched on, each with
// "product" = "palvorin". configure, setTrackingEnabled, setUserID, clearUserID and stopSending
// run on the main thread; track may be called from any thread.
class UsageAnalyticsService
{
public:
    struct Configuration
    {
        QString appID;
        QString channel;
        QString reportHost;
        std::optional<QString> abTestHost;
        bool enableDebugLog = false;
        bool enableEncryption = false;
        QMap<QString, QVariant> customHeaders;
    };

    // The service shares the reporter: whoever holds the service (the request layer's interceptors
    // among others, which may outlast the program's other objects) can track through it.
    UsageAnalyticsService(Configuration configuration, std::shared_ptr<AnalyticsReporter> reporter, RodaLogger logger);
    // A reporter that its owner keeps alive as long as anything holds the service.
    UsageAnalyticsService(Configuration configuration, AnalyticsReporter &reporter, RodaLogger logger);

    void configure(const std::optional<QString> &initialUserID);
    void setTrackingEnabled(bool enabled);
    void setUserID(const QString &userID);
    void clearUserID();
    void track(const UsageAnalyticsEvent &event);
    // From now on the reporter sends nothing to the back end (the program is quitting); events
    // are still tracked.
    void stopSending();

    bool isConfigured() const { return m_isConfigured.load(); }
    bool trackingEnabled() const { return m_trackingEnabled.load(); }
    std::optional<QString> currentUserID() const;

    // The parameters as the debug line shows them: texts are not written out, since they may
    // carry what the user typed or said.
    static QString describeForLog(const AnalyticsParams &params);

private:
    const Configuration m_configuration;
    const std::shared_ptr<AnalyticsReporter> m_reporter;
    const RodaLogger m_logger;
    std::atomic<bool> m_isConfigured = false;
    std::atomic<bool> m_trackingEnabled = true;
    mutable std::mutex m_userMutex;
    std::optional<QString> m_currentUserID;
};
