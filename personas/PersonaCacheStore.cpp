#include "personas/PersonaCacheStore.h"

#include "core/UserDefaults.h"
#include "core/UserScopedKey.h"

PersonaCacheStore::PersonaCacheStore(UserDefaults &defaults, QString personaCacheUserKey, QString personaCachePrefix)
    : m_defaults(defaults)
    , m_personaCacheUserKey(std::move(personaCacheUserKey))
    , m_personaCachePrefix(std::move(personaCachePrefix))
{
}

std::optional<PersonaCacheSnapshot> PersonaCacheStore::loadSnapshot(const QString &userID) const
{
    const std::optional<QByteArray> data = m_defaults.data(snapshotKey(userID));
    if (!data)
        return std::nullopt;
    return PersonaCacheSnapshot::decoded(*data);
}

void PersonaCacheStore::save(const QList<PersonaConfig> &personas, const QString &activePersonaID, const QString &userID)
{
    const PersonaCacheSnapshot snapshot{personas, activePersonaID};
    m_defaults.setData(snapshotKey(userID), snapshot.encoded());
    m_defaults.setString(m_personaCacheUserKey, userID);
}

void PersonaCacheStore::clear()
{
    if (const std::optional<QString> userID = m_defaults.string(m_personaCacheUserKey))
        m_defaults.remove(snapshotKey(*userID));
    m_defaults.remove(m_personaCacheUserKey);
}

QString PersonaCacheStore::snapshotKey(const QString &userID) const
{
    return userScopedKey(m_personaCachePrefix, userID);
}

std::optional<QString> PersonaCacheStore::lastCachedUserID() const
{
    return m_defaults.string(m_personaCacheUserKey);
}
