#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// A value of an analytics parameter.
using AnalyticsValue = std::variant<bool, qint64, double, QString>;
using AnalyticsParams = QMap<QString, AnalyticsValue>;

// The usage-analytics reporter: queues named events with parameters and sends them to the
// analytics back end. Its queueing, sending and retrying are its own affair; callers rely only on
// these calls returning. record() may be called from any thread, the rest from the main thread.
class AnalyticsReporter
{
public:
    struct Configuration
    {
        QString appID;
        QString channel;
        QString serviceVendor;
        bool autoTrackEnabled = false;
        bool abTestEnabled = false;
        bool debugLogEnabled = false;
        bool logEncryptionEnabled = false;
        std::optional<QString> initialUserUniqueID;
    };

    enum class RequestKind {
        Register,
        Events,
        ABTestConfiguration,
    };

    // Returns the host (scheme, host and port) to send a request of this kind to.
    using RequestHostCallback = std::function<QString(const QString &vendor, RequestKind kind)>;
    // Told the id this installation was registered under.
    using RegistrationHandler = std::function<void(const QString &userUniqueID)>;

    virtual ~AnalyticsReporter() = default;

    virtual void start(const Configuration &configuration) = 0;
    virtual void setRequestHostCallback(RequestHostCallback callback) = 0;
    virtual void setRegistrationHandler(RegistrationHandler handler) = 0;
    virtual void setCustomHeader(const QString &name, const QString &value) = 0;
    virtual void startTracking() = 0;
    virtual void fetchABTestConfiguration() = 0;
    virtual void setCurrentUserUniqueID(const QString &userUniqueID) = 0;
    virtual void clearUserUniqueID() = 0;
    virtual void record(const QString &event, const AnalyticsParams &params) = 0;
    // From now on nothing goes to the back end, neither events nor the registration nor the A/B
    // configuration's fetch; a post already under way may finish. For the program's quit, after
    // which no request goes out. Main thread.
    virtual void stopSending() = 0;
};
