#pragma once

#include <QNetworkAccessManager>

#include <memory>

class NetworkSessionFactory;
class SettingsStore;

// Holds the task agent's network session. The task results themselves arrive with the
// recognition result.
class TaskAgentController
{
public:
    // The session is made on the route of this moment and keeps it.
    TaskAgentController(const SettingsStore &settingsStore, const NetworkSessionFactory &sessionFactory);

    QNetworkAccessManager &session() const { return *m_session; }

private:
    std::unique_ptr<QNetworkAccessManager> m_session;
};
