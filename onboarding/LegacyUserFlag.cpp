#include "onboarding/LegacyUserFlag.h"

#include "core/UserDefaults.h"

namespace {

// A stored value read as a Boolean the way the defaults of older versions read any value.
bool booleanReading(const UserDefaults &defaults, const QString &key)
{
    if (const std::optional<bool> value = defaults.boolean(key))
        return *value;
    if (const std::optional<qint64> value = defaults.integer(key))
        return *value != 0;
    if (const std::optional<double> value = defaults.number(key))
        return *value != 0;
    if (const std::optional<QString> value = defaults.string(key)) {
        const QString text = value->trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toLongLong() != 0;
    }
    return false;
}

} // namespace

LegacyUserFlag::LegacyUserFlag(QString legacyKey)
    : m_legacyKey(std::move(legacyKey))
{
}

QString LegacyUserFlag::userKey(const QString &userID) const
{
    return m_legacyKey + QLatin1Char('_') + userID;
}

QString LegacyUserFlag::ownerKey() const
{
    return m_legacyKey + QStringLiteral(".owner");
}

bool LegacyUserFlag::read(const std::optional<QString> &userID, UserDefaults &defaults) const
{
    if (!userID)
        return booleanReading(defaults, m_legacyKey);
    const QString key = userKey(*userID);
    if (defaults.contains(key))
        return booleanReading(defaults, key);
    if (!booleanReading(defaults, m_legacyKey) || !claim(*userID, defaults))
        return false;
    defaults.setBoolean(key, true);
    return true;
}

std::optional<bool> LegacyUserFlag::readAnswer(const std::optional<QString> &userID, UserDefaults &defaults) const
{
    if (!userID)
        return defaults.boolean(m_legacyKey);
    const QString key = userKey(*userID);
    if (const std::optional<bool> own = defaults.boolean(key))
        return own;
    if (!defaults.contains(m_legacyKey) || !claim(*userID, defaults))
        return std::nullopt;
    const bool inherited = booleanReading(defaults, m_legacyKey);
    defaults.setBoolean(key, inherited);
    return inherited;
}

void LegacyUserFlag::write(const std::optional<QString> &userID, bool value, UserDefaults &defaults) const
{
    if (userID) {
        defaults.setBoolean(userKey(*userID), value);
        return;
    }
    defaults.setBoolean(m_legacyKey, value);
    if (!defaults.contains(ownerKey()))
        defaults.setString(ownerKey(), QString());
}

bool LegacyUserFlag::claim(const QString &userID, UserDefaults &defaults) const
{
    if (const std::optional<QString> owner = defaults.string(ownerKey()))
        return *owner == userID;
    defaults.setString(ownerKey(), userID);
    return true;
}
