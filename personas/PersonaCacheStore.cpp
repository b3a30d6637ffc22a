#include "personas/PersonaCacheStore.h"

#include "core/StoredValues.h"
#include "core/UserDefaults.h"
#include "core/UserScopedKey.h"

PersonaCacheStore::PersonaCacheStore(UserDefaults &defaults, QString personaCacheUserKey, QString personaCachePrefix)
    : m_defaults(defaults)
    , m_personaCacheUserKey(std::move(personaCacheUserKey))
    , m_personaCachePrefix(std::move(personaCachePrefix))
    , m_logger(QStringLiteral("PersonaCache"))
{
}

std::optional<PersonaCacheSnapshot> PersonaCacheStore::loadSnapshot(const QString &userID) const
{
    const QString key = snapshotKey(userID);
    const std::optional<QJsonDocument> document = StoredValues::readDocument(m_defaults, key, StoredValues::Shape::object,
                                                                             m_logger);
    if (!document)
        return std::nullopt;
    std::optional<PersonaCacheSnapshot> snapshot = PersonaCacheSnapshot::fromJson(document->object());
    if (!snapshot)
        StoredValues::keepAside(m_defaults, key, m_defaults.data(key).value_or(QByteArray()),
                                QStringLiteral("Cached personas unreadable"), m_logger);
    return snapshot;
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
