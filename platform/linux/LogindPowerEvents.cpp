#include "platform/linux/LogindPowerEvents.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcPowerEvents, "vendral.platform.power", QtInfoMsg)

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString activeProperty = QStringLiteral("Active");

// Errors that mean nobody serves logind on the bus, as opposed to logind refusing the question.
bool isUnanswered(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

LogindPowerEvents::LogindPowerEvents(QObject *parent)
    : SystemPowerEvents(parent)
    , m_sessionID(qEnvironmentVariable("XDG_SESSION_ID"))
{
}

LogindPowerEvents::LogindPowerEvents(const QDBusConnection &bus, QString sessionID, QObject *parent)
    : SystemPowerEvents(parent)
    , m_bus(bus)
    , m_sessionID(std::move(sessionID))
{
}

LogindPowerEvents::~LogindPowerEvents() = default;

void LogindPowerEvents::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_bus)
        m_bus = QDBusConnection::systemBus();
    if (!m_bus->isConnected()) {
        qCInfo(lcPowerEvents).noquote() << "No system bus (" + m_bus->lastError().message()
                + "): sleep, wake and session activation will not be reported";
        return;
    }
    m_bus->connect(logindService, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                   SLOT(handlePrepareForSleep(bool)));
    findSession();
}

void LogindPowerEvents::findSession()
{
    const QDBusMessage call = m_sessionID.isEmpty()
        ? QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSessionByPID"))
            << quint32(getpid())
        : QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSession"))
            << m_sessionID;
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isValid()) {
            watchSession(reply.value().path());
        } else if (isUnanswered(reply.error())) {
            m_bus->disconnect(logindService, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                              SLOT(handlePrepareForSleep(bool)));
            qCInfo(lcPowerEvents).noquote() << "logind does not answer (" + reply.error().name()
                    + "): sleep, wake and session activation will not be reported";
        } else {
            qCInfo(lcPowerEvents).noquote() << "logind knows no session of this process (" + reply.error().name()
                    + "): session activation will not be reported";
        }
    });
}

void LogindPowerEvents::watchSession(const QString &path)
{
    m_sessionPath = path;
    m_bus->connect(logindService, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                   SLOT(handleSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    readActive(false);
}

void LogindPowerEvents::readActive(bool asChange)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface,
                                                             QStringLiteral("Get"))
        << sessionInterface << activeProperty;
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asChange] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isValid())
            return;
        const bool active = reply.value().variant().toBool();
        // The first look only tells where things stand, unless a change already came in.
        if (asChange)
            takeActive(active);
        else if (!m_active)
            m_active = active;
    });
}

void LogindPowerEvents::handlePrepareForSleep(bool start)
{
    if (start)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void LogindPowerEvents::handleSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                       const QStringList &invalidated)
{
    if (interface != sessionInterface)
        return;
    if (const auto active = changed.constFind(activeProperty); active != changed.constEnd())
        takeActive(active->toBool());
    else if (invalidated.contains(activeProperty))
        readActive(true);
}

void LogindPowerEvents::takeActive(bool active)
{
    const bool wasActive = m_active == true;
    m_active = active;
    if (active && !wasActive)
        Q_EMIT sessionDidBecomeActive();
}

#include "moc_LogindPowerEvents.cpp"
