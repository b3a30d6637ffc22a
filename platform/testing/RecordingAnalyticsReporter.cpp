#include "platform/testing/RecordingAnalyticsReporter.h"

void RecordingAnalyticsReporter::start(const Configuration &configuration)
{
    calls.append(QStringLiteral("start"));
    starts.append(configuration);
}

void RecordingAnalyticsReporter::setCustomHeader(const QString &name, const QString &value)
{
    headers.append({name, value});
}

void RecordingAnalyticsReporter::startTracking()
{
    calls.append(QStringLiteral("startTracking"));
    if (!registeredID.isEmpty() && registrationHandler)
        registrationHandler(registeredID);
}

void RecordingAnalyticsReporter::setCurrentUserUniqueID(const QString &userUniqueID)
{
    calls.append(QStringLiteral("setCurrentUserUniqueID"));
    userIDs.append(userUniqueID);
}

void RecordingAnalyticsReporter::clearUserUniqueID()
{
    calls.append(QStringLiteral("clearUserUniqueID"));
    userIDs.append(QString());
}

void RecordingAnalyticsReporter::record(const QString &event, const AnalyticsParams &params)
{
    std::lock_guard lock(m_mutex);
    m_events.append({event, params});
}

QList<RecordingAnalyticsReporter::Event> RecordingAnalyticsReporter::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}
