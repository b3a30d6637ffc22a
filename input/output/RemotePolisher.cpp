#include "input/output/RemotePolisher.h"

#include "core/SettingsStore.h"
#include "input/output/AgentNetworkSession.h"
#include "input/output/PolisherError.h"

RemotePolisher::RemotePolisher(const SettingsStore &settingsStore, const NetworkSessionFactory &sessionFactory)
    : m_settingsStore(settingsStore)
    , m_session(makeAgentNetworkSession(sessionFactory, settingsStore.settings()))
{
}

QString RemotePolisher::polish(const QString &text) const
{
    return trimmedUnlessPrivate(text);
}

QString RemotePolisher::processVoiceCommand(const QString &selection, const QString & /*instruction*/) const
{
    return trimmedUnlessPrivate(selection);
}

QString RemotePolisher::trimmedUnlessPrivate(const QString &text) const
{
    if (m_settingsStore.settings().privacyModeEnabled)
        throw PolisherError(PolisherError::Kind::PrivacyModeEnabled);
    return text.trimmed();
}
