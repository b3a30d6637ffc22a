#include "platform/HttpAnalyticsReporter.h"

#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

namespace {

Q_LOGGING_CATEGORY(lcAnalytics, "vendral.platform.analytics", QtInfoMsg)

QJsonValue jsonValue(const AnalyticsValue &value)
{
    // Integers are exact in JSON up to 2^53, which every count and duration stays below.
    return std::visit([](const auto &v) { return QJsonValue(v); }, value);
}

QJsonObject jsonParams(const AnalyticsParams &params)
{
    QJsonObject json;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        json.insert(it.key(), jsonValue(it.value()));
    return json;
}

} // namespace

HttpAnalyticsReporter::HttpAnalyticsReporter(QString stateFolder, QObject *parent)
    : HttpAnalyticsReporter(std::move(stateFolder), BatchTimer(), parent)
{
}

HttpAnalyticsReporter::HttpAnalyticsReporter(QString stateFolder, BatchTimer batchTimer, QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_batchTimer(std::move(batchTimer))
    , m_deviceID(loadOrCreateDeviceID(stateFolder))
{
}

HttpAnalyticsReporter::~HttpAnalyticsReporter()
{
    if (m_inFlight) {
        m_inFlight->disconnect(this);
        m_inFlight->abort();
    }
}

QString HttpAnalyticsReporter::loadOrCreateDeviceID(const QString &stateFolder)
{
    const QString path = QDir(stateFolder).filePath(QStringLiteral("analytics-id"));
    // The id follows the user across runs: an id an older run wrote more openly is tightened too.
    if (PrivateFiles::makeFolder(stateFolder))
        PrivateFiles::tightenFiles(stateFolder);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromUtf8(existing.readAll()).trimmed();
        if (!QUuid::fromString(stored).isNull())
            return stored;
    }
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (QString error; !PrivateFiles::write(path, created.toUtf8(), &error))
        qCWarning(lcAnalytics).noquote() << "Could not keep the analytics id in" << path + ':' << error;
    return created;
}

void HttpAnalyticsReporter::start(const Configuration &configuration)
{
    m_configuration = configuration;
    m_started = true;
    std::lock_guard lock(m_mutex);
    m_userUniqueID = configuration.initialUserUniqueID.value_or(QString());
}

void HttpAnalyticsReporter::setRequestHostCallback(RequestHostCallback callback)
{
    m_hostCallback = std::move(callback);
}

void HttpAnalyticsReporter::setRegistrationHandler(RegistrationHandler handler)
{
    m_registrationHandler = std::move(handler);
}

void HttpAnalyticsReporter::setCustomHeader(const QString &name, const QString &value)
{
    m_headers.append({name, value});
}

void HttpAnalyticsReporter::startTracking()
{
    if (!m_started || m_tracking)
        return;
    m_tracking = true;
    postRegistration();
    scheduleFlush();
}

void HttpAnalyticsReporter::setCurrentUserUniqueID(const QString &userUniqueID)
{
    std::lock_guard lock(m_mutex);
    m_userUniqueID = userUniqueID;
}

void HttpAnalyticsReporter::clearUserUniqueID()
{
    std::lock_guard lock(m_mutex);
    m_userUniqueID.clear();
}

QString HttpAnalyticsReporter::hostFor(RequestKind kind) const
{
    return m_hostCallback ? m_hostCallback(m_configuration.serviceVendor, kind) : QString();
}

void HttpAnalyticsReporter::stopSending()
{
    m_sendingStopped = true;
}

QNetworkReply *HttpAnalyticsReporter::post(RequestKind kind, const QString &path, const QJsonObject &body)
{
    const QString host = hostFor(kind);
    if (host.isEmpty() || m_sendingStopped)
        return nullptr;
    QNetworkRequest request(QUrl(host + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &[name, value] : m_headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    if (m_configuration.debugLogEnabled)
        qCInfo(lcAnalytics).noquote() << "POST" << request.url().toString();
    return m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void HttpAnalyticsReporter::postRegistration()
{
    QString userUniqueID;
    {
        std::lock_guard lock(m_mutex);
        userUniqueID = m_userUniqueID.isEmpty() ? m_deviceID : m_userUniqueID;
    }
    const QJsonObject body{{QStringLiteral("app_id"), m_configuration.appID},
                           {QStringLiteral("channel"), m_configuration.channel},
                           {QStringLiteral("device_id"), m_deviceID},
                           {QStringLiteral("user_unique_id"), userUniqueID}};
    QNetworkReply *reply = post(RequestKind::Register, QStringLiteral("/analytics/register"), body);
    if (!reply)
        return;
    connect(reply, &QNetworkReply::finished, this, [this, reply, userUniqueID] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status / 100 == 2 && m_registrationHandler)
            m_registrationHandler(userUniqueID);
    });
}

void HttpAnalyticsReporter::fetchABTestConfiguration()
{
    const QJsonObject body{{QStringLiteral("app_id"), m_configuration.appID}, {QStringLiteral("device_id"), m_deviceID}};
    if (QNetworkReply *reply = post(RequestKind::ABTestConfiguration, QStringLiteral("/analytics/ab-config"), body))
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void HttpAnalyticsReporter::record(const QString &event, const AnalyticsParams &params)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.append({event, params, QDateTime::currentMSecsSinceEpoch(), m_userUniqueID});
        if (m_queue.size() > maxQueuedEvents)
            m_queue.remove(0, m_queue.size() - maxQueuedEvents);
    }
    QMetaObject::invokeMethod(this, &HttpAnalyticsReporter::scheduleFlush, Qt::QueuedConnection);
}

void HttpAnalyticsReporter::scheduleFlush()
{
    if (m_flushScheduled || !m_tracking)
        return;
    m_flushScheduled = true;
    auto fire = [reporter = QPointer(this)] {
        if (!reporter)
            return;
        reporter->m_flushScheduled = false;
        reporter->flush();
    };
    if (m_batchTimer)
        m_batchTimer(std::chrono::milliseconds(batchDelayMs), std::move(fire));
    else
        QTimer::singleShot(batchDelayMs, this, std::move(fire));
}

void HttpAnalyticsReporter::flush()
{
    // Stopped, the events stay queued rather than be taken for a post that is not made.
    if (!m_tracking || m_sendingStopped || m_inFlight)
        return;
    QList<QueuedEvent> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_queue);
    }
    if (batch.isEmpty())
        return;
    if (hostFor(RequestKind::Events).isEmpty())
        return; // nowhere to send: the events are dropped
    QJsonArray events;
    for (const QueuedEvent &event : batch)
        events.append(QJsonObject{{QStringLiteral("event"), event.name},
                                  {QStringLiteral("params"), jsonParams(event.params)},
                                  {QStringLiteral("time"), event.timeMs},
                                  {QStringLiteral("user_unique_id"), event.userUniqueID}});
    const QJsonObject body{{QStringLiteral("app_id"), m_configuration.appID},
                           {QStringLiteral("channel"), m_configuration.channel},
                           {QStringLiteral("device_id"), m_deviceID},
                           {QStringLiteral("events"), events}};
    QNetworkReply *reply = post(RequestKind::Events, QStringLiteral("/analytics/events"), body);
    m_inFlight = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, batch] {
        // The reply is deleted only later; until then it must not count as a post in flight.
        m_inFlight.clear();
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool accepted = reply->error() == QNetworkReply::NoError && status / 100 == 2;
        if (!accepted) {
            std::lock_guard lock(m_mutex);
            m_queue = batch + m_queue;
            if (m_queue.size() > maxQueuedEvents)
                m_queue.remove(0, m_queue.size() - maxQueuedEvents);
        }
        Q_EMIT eventsPosted(int(batch.size()), accepted);
        bool more = false;
        {
            std::lock_guard lock(m_mutex);
            more = !m_queue.isEmpty();
        }
        // After a failure the next recorded event tries again.
        if (more && accepted)
            scheduleFlush();
    });
}

#include "moc_HttpAnalyticsReporter.cpp"
