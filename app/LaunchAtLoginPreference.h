#pragma once

#include "core/RodaLogger.h"

#include <QObject>
#include <QPointer>

#include <optional>

class LoginItem;
class SettingsStore;

// Applies the "launch at login" setting to the login item, which starts `program`. Only a change
// from what was last applied reaches the system, and a call made while one is being applied is
// ignored; the first one also rewrites a registration that starts another program (an older
// install's path, say). When the system refuses, the setting is written back to what is really in
// force (later, on the event loop); the record that write produces finds nothing to do, so a
// failure never loops.
class LaunchAtLoginPreference : public QObject
{
    Q_OBJECT

public:
    LaunchAtLoginPreference(LoginItem &loginItem, SettingsStore &settings, QString program, QObject *parent = nullptr);

    void apply(bool wish);
    // What was last applied or found in force; absent before the first application.
    std::optional<bool> lastApplied() const { return m_lastApplied; }

private:
    // Makes the login item match `wish`; a failure's description, absent on success.
    std::optional<QString> reach(bool wish);
    void writeBack(bool value);

    LoginItem &m_loginItem;
    QPointer<SettingsStore> m_settings;
    QString m_program;
    RodaLogger m_logger;
    std::optional<bool> m_lastApplied;
    bool m_isApplying = false;
};
