#include "app/LaunchAtLoginPreference.h"

#include "core/SettingsStore.h"
#include "platform/LoginItem.h"

#include <QTimer>

LaunchAtLoginPreference::LaunchAtLoginPreference(LoginItem &loginItem, SettingsStore &settings, QString program, QObject *parent)
    : QObject(parent)
    , m_loginItem(loginItem)
    , m_settings(&settings)
    , m_program(std::move(program))
    , m_logger(QStringLiteral("app"))
{
}

void LaunchAtLoginPreference::apply(bool wish)
{
    if (m_lastApplied == wish || m_isApplying)
        return;
    m_isApplying = true;
    if (const std::optional<QString> failure = reach(wish)) {
        m_logger.error(QStringLiteral("启动项更新失败：") + *failure);
        m_lastApplied = !wish;
        if (m_settings && m_settings->settings().launchAtLogin == wish)
            QTimer::singleShot(0, this, [this, wish] { writeBack(!wish); });
    } else {
        m_lastApplied = wish;
    }
    m_isApplying = false;
}

std::optional<QString> LaunchAtLoginPreference::reach(bool wish)
{
    if (wish)
        return m_loginItem.starts(m_program) ? std::nullopt : m_loginItem.enable(m_program);
    return m_loginItem.isEnabled() ? m_loginItem.disable() : std::nullopt;
}

void LaunchAtLoginPreference::writeBack(bool value)
{
    // The store's one mutation path applies the hotkey rule and persists the record.
    if (m_settings)
        m_settings->update([value](VozoZovurido &record) { record.launchAtLogin = value; });
}

#include "moc_LaunchAtLoginPreference.cpp"
