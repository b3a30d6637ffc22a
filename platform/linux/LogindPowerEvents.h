#pragma once

#include "platform/SystemPowerEvents.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Sleep, wake and session activation as logind reports them on the system bus: the manager's
// PrepareForSleep(true) before the machine sleeps and PrepareForSleep(false) after it woke, and
// the "Active" property of this process's session turning true. Where no bus or no logind
// answers (containers, CI), it says so once in the log and announces nothing.
class LogindPowerEvents final : public SystemPowerEvents
{
    Q_OBJECT

public:
    // The system bus, and the session that XDG_SESSION_ID names (else the one logind finds for
    // this process).
    explicit LogindPowerEvents(QObject *parent = nullptr);
    // `bus` in place of the system bus; `sessionID` empty: the session of this process.
    LogindPowerEvents(const QDBusConnection &bus, QString sessionID, QObject *parent = nullptr);
    ~LogindPowerEvents() override;

    void start() override;

private Q_SLOTS:
    void handlePrepareForSleep(bool start);
    void handleSessionPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void findSession();
    void watchSession(const QString &path);
    // `asChange`: logind announced a change without its value, so a true answer is an activation.
    void readActive(bool asChange);
    void takeActive(bool active);

    std::optional<QDBusConnection> m_bus;
    QString m_sessionID;
    QString m_sessionPath;
    // Unknown until logind first answers; a change to true from anything else is an activation.
    std::optional<bool> m_active;
    bool m_started = false;
};
