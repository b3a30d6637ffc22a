#include "app/LoginSessionTracker.h"

#include "core/UserDefaults.h"
#include "platform/ProcessSessionFacts.h"

LoginSessionTracker::LoginSessionTracker(UserDefaults &defaults, ProcessSessionFacts &facts)
    : m_defaults(defaults)
    , m_facts(facts)
{
}

std::optional<LoginSessionFingerprint> LoginSessionTracker::currentFingerprint() const
{
    const std::optional<quint32> sessionID = m_facts.loginSessionID();
    if (!sessionID || *sessionID == 0)
        return std::nullopt;
    const std::optional<double> bootTime = m_facts.bootTimeSince1970();
    if (!bootTime)
        return std::nullopt;
    return LoginSessionFingerprint{*sessionID, *bootTime};
}

std::optional<LoginSessionFingerprint> LoginSessionTracker::lastSeenFingerprint() const
{
    const std::optional<QByteArray> data = m_defaults.data(lastSeenFingerprintKey);
    if (!data)
        return std::nullopt;
    return LoginSessionFingerprint::fromJson(*data);
}

void LoginSessionTracker::save(const std::optional<LoginSessionFingerprint> &fingerprint) const
{
    m_defaults.remove(legacyLastSeenSessionIDKey);
    if (fingerprint)
        m_defaults.setData(lastSeenFingerprintKey, fingerprint->toJson());
    else
        m_defaults.remove(lastSeenFingerprintKey);
}
