#include "tools/dev-service/UserDirectory.h"

namespace devservice {

DevUser &UserDirectory::userForPhone(const QString &phoneNumber)
{
    QString userID = m_userIDByPhone.value(phoneNumber);
    if (userID.isEmpty()) {
        userID = QStringLiteral("dev-user-%1").arg(m_nextPhoneUser++, 4, 10, QLatin1Char('0'));
        m_userIDByPhone.insert(phoneNumber, userID);
        DevUser &made = user(userID);
        made.phoneNumber = phoneNumber;
        made.userName = QStringLiteral("用户") + phoneNumber.right(4);
    }
    return user(userID);
}

DevUser &UserDirectory::user(const QString &userID)
{
    auto found = m_users.find(userID);
    if (found == m_users.end())
        found = m_users.insert(userID, DevUser{userID});
    return *found;
}

const DevUser *UserDirectory::find(const QString &userID) const
{
    const auto found = m_users.constFind(userID);
    return found == m_users.cend() ? nullptr : &*found;
}

void UserDirectory::remove(const QString &userID)
{
    if (const DevUser *gone = find(userID))
        m_userIDByPhone.remove(gone->phoneNumber);
    m_users.remove(userID);
}

void UserDirectory::registerOAuthCode(const QString &code, const QString &userID)
{
    m_oauthCodes.insert(code, userID);
}

std::optional<QString> UserDirectory::takeOAuthCode(const QString &code)
{
    if (const auto found = m_oauthCodes.constFind(code); found != m_oauthCodes.cend()) {
        const QString userID = *found;
        m_oauthCodes.erase(found);
        return userID;
    }
    if (code.size() > qsizetype(qstrlen(oauthCodePrefix)) && code.startsWith(QLatin1String(oauthCodePrefix)))
        return QString::fromLatin1(oauthUserID);
    return std::nullopt;
}

} // namespace devservice
