#include "input/TaskAgentController.h"

#include "core/SettingsStore.h"
#include "input/AgentNetworkSession.h"

TaskAgentController::TaskAgentController(const SettingsStore &settingsStore, const NetworkSessionFactory &sessionFactory)
    : m_session(makeAgentNetworkSession(sessionFactory, settingsStore.settings()))
{
}
