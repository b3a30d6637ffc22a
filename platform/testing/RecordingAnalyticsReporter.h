#pragma once

#include "platform/AnalyticsReporter.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <mutex>

// Remembers every call, for tests; registers at once when tracking starts.
class RecordingAnalyticsReporter final : public AnalyticsReporter
{
public:
    struct Event
    {
        QString name;
        AnalyticsParams params;
    };

    void start(const Configuration &configuration) override;
    void setRequestHostCallback(RequestHostCallback callback) override { hostCallback = std::move(callback); }
    void setRegistrationHandler(RegistrationHandler handler) override { registrationHandler = std::move(handler); }
    void setCustomHeader(const QString &name, const QString &value) override;
    void startTracking() override;
    void fetchABTestConfiguration() override { calls.append(QStringLiteral("fetchABTestConfiguration")); }
    void setCurrentUserUniqueID(const QString &userUniqueID) override;
    void clearUserUniqueID() override;
    void record(const QString &event, const AnalyticsParams &params) override;
    void stopSending() override { calls.append(QStringLiteral("stopSending")); }

    QList<Event> events() const;

    // Set before tracking starts to have the reporter register under this id.
    QString registeredID;

    QStringList calls;
    QList<Configuration> starts;
    QList<QPair<QString, QString>> headers;
    QStringList userIDs; // every id set; an empty entry for each clear
    RequestHostCallback hostCallback;
    RegistrationHandler registrationHandler;

private:
    mutable std::mutex m_mutex;
    QList<Event> m_events;
};
