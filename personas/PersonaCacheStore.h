#pragma once

#include "personas/PersonaCacheSnapshot.h"

#include "core/PersonaConfig.h"
#include "core/RodaLogger.h"

#include <QList>
#include <QString>

#include <optional>

class UserDefaults;

// Keeps a copy of the signed-in user's personas and active persona in the user defaults, so that
// after the next sign-in they show at once, before the service has answered. One entry per user
// (the prefix followed by the escaped user id) and one entry naming the user written last; only
// that user's entry is removed by clear(). Main thread.
class PersonaCacheStore
{
public:
    static inline const QString defaultUserKey = QStringLiteral("rode_verizoz_ezido_vari");
    static inline const QString defaultPrefix = QStringLiteral("rode_verizoz_ezido_vari_");

    // `defaults` must outlive the store.
    explicit PersonaCacheStore(UserDefaults &defaults, QString personaCacheUserKey = defaultUserKey,
                               QString personaCachePrefix = defaultPrefix);

    // The user's snapshot; absent when there is none or it cannot be read (an unreadable entry
    // is kept under its key's backup as well, since the next save replaces it).
    std::optional<PersonaCacheSnapshot> loadSnapshot(const QString &userID) const;
    void save(const QList<PersonaConfig> &personas, const QString &activePersonaID, const QString &userID);
    // Removes the snapshot of the user written last and the record of who that was.
    void clear();
    // The user whose snapshot was written last, while it has not been cleared.
    std::optional<QString> lastCachedUserID() const;

private:
    QString snapshotKey(const QString &userID) const;

    UserDefaults &m_defaults;
    const QString m_personaCacheUserKey;
    const QString m_personaCachePrefix;
    const RodaLogger m_logger;
};
