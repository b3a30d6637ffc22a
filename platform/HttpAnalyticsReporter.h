#pragma once

#include "platform/AnalyticsReporter.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;

// Our own analytics reporter. Events are queued and posted in batches as JSON to
// "<host>/analytics/events"; starting to track registers the installation at
// "<host>/analytics/register" under an analytics id generated once and kept in `stateFolder`, a file
// for the user alone (0600, in a 0700 folder).
// Without a request host nothing is sent and events are dropped. A failed post keeps its events
// for the next one (at most maxQueuedEvents, the oldest dropped first). Once stopSending() is
// called, events are still queued, within the same bound, and never posted.
class HttpAnalyticsReporter final
    : public QObject
    , public AnalyticsReporter
{
    Q_OBJECT

public:
    // Starts the batching delay: `fire` is to be called once, on the reporter's thread, after
    // `delay`. Calling it after the reporter is gone does nothing.
    using BatchTimer = std::function<void(std::chrono::milliseconds delay, std::function<void()> fire)>;

    // The reporter sends through an access manager of its own, so that it may outlive whoever made
    // it (the analytics service shares it, and the request layer's interceptors that service).
    explicit HttpAnalyticsReporter(QString stateFolder, QObject *parent = nullptr);
    // With another timer for the batching delay than the event loop's (a test's, driven by hand).
    HttpAnalyticsReporter(QString stateFolder, BatchTimer batchTimer, QObject *parent = nullptr);
    ~HttpAnalyticsReporter() override;

    void start(const Configuration &configuration) override;
    void setRequestHostCallback(RequestHostCallback callback) override;
    void setRegistrationHandler(RegistrationHandler handler) override;
    void setCustomHeader(const QString &name, const QString &value) override;
    void startTracking() override;
    void fetchABTestConfiguration() override;
    void setCurrentUserUniqueID(const QString &userUniqueID) override;
    void clearUserUniqueID() override;
    void record(const QString &event, const AnalyticsParams &params) override;
    void stopSending() override;

    // Sends what is queued now instead of after the batching delay.
    void flush();
    // The installation's analytics id.
    QString deviceAnalyticsID() const { return m_deviceID; }

    static constexpr int maxQueuedEvents = 1000;
    static constexpr int batchDelayMs = 2000;

Q_SIGNALS:
    // After each post of events: whether the back end took them.
    void eventsPosted(int count, bool accepted);

private:
    struct QueuedEvent
    {
        QString name;
        AnalyticsParams params;
        qint64 timeMs;
        QString userUniqueID;
    };

    QString hostFor(RequestKind kind) const;
    QNetworkReply *post(RequestKind kind, const QString &path, const QJsonObject &body);
    void scheduleFlush();
    void postRegistration();
    QString loadOrCreateDeviceID(const QString &stateFolder);

    QNetworkAccessManager *m_network;
    BatchTimer m_batchTimer; // the event loop's when empty
    QString m_deviceID;
    Configuration m_configuration;
    bool m_started = false;
    bool m_tracking = false;
    RequestHostCallback m_hostCallback;
    RegistrationHandler m_registrationHandler;
    QList<QPair<QString, QString>> m_headers;
    QPointer<QNetworkReply> m_inFlight;
    bool m_flushScheduled = false;
    bool m_sendingStopped = false;

    mutable std::mutex m_mutex; // guards the members below: record() comes from any thread
    QString m_userUniqueID;
    QList<QueuedEvent> m_queue;
};
