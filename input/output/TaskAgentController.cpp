#include "input/output/TaskAgentController.h"

#include "core/SettingsStore.h"
#include "input/output/AgentNetworkSession.h"

TaskAgentController::TaskAgentController(const SettingsStore &settingsStore, const NetworkSessionFactory &sessionFactory)
    : m_session(makeAgentNetworkSession(sessionFactory, settingsStore.settings()))
{
}
