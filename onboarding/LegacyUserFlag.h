#pragma once

#include <QString>

#include <optional>

class UserDefaults;

// A Boolean remembered per account under its key + "_" + user id, beside the global key that
// older versions wrote for whoever used the machine. The global value belongs to one account
// only: the first account read after it was written takes it over (that is the account that was
// signed in then) and records itself as its owner under the key + ".owner"; every other account
// starts without it. A value written while nobody is signed in is recorded as owned by nobody,
// so no account inherits it.
class LegacyUserFlag
{
public:
    explicit LegacyUserFlag(QString legacyKey);

    const QString &legacyKey() const { return m_legacyKey; }
    QString userKey(const QString &userID) const;
    QString ownerKey() const;

    // Without a user id: the global value (false when absent). With one: the account's own value
    // when anything is stored there (an explicit false wins), else a true global value that this
    // account may take over, copied into its key.
    bool read(const std::optional<QString> &userID, UserDefaults &defaults) const;
    // The same for an answer that may be missing: the account's Boolean, else the global answer
    // this account may take over (true or false), else none. A value of another type at the
    // account's key counts as no answer.
    std::optional<bool> readAnswer(const std::optional<QString> &userID, UserDefaults &defaults) const;

    // Stores `value` for the account, or the global value owned by nobody without an account.
    void write(const std::optional<QString> &userID, bool value, UserDefaults &defaults) const;

private:
    // Whether the global value is this account's to take over; records the account as its owner.
    bool claim(const QString &userID, UserDefaults &defaults) const;

    QString m_legacyKey;
};
