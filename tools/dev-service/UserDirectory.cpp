#include "tools/dev-service/UserDirectory.h"

#include <QJsonArray>

namespace devservice {

namespace {

QJsonObject userToJson(const DevUser &user)
{
    QJsonObject record{{QStringLiteral("user_id"), user.userID},
                       {QStringLiteral("phone"), user.phoneNumber},
                       {QStringLiteral("user_name"), user.userName},
                       {QStringLiteral("entitlement_active"), user.entitlementActive},
                       {QStringLiteral("activation_completed"), user.activationCompleted},
                       {QStringLiteral("optimize_palvorin"), user.optimizePalvorin},
                       {QStringLiteral("sign_ins"), user.signIns}};
    if (user.entitlementExpiresAt)
        record.insert(QStringLiteral("entitlement_expires_at"), *user.entitlementExpiresAt);
    return record;
}

std::optional<DevUser> userFromJson(const QJsonValue &value)
{
    const QJsonObject record = value.toObject();
    const auto isString = [&](const char *key) { return record.value(QLatin1String(key)).isString(); };
    const auto isBool = [&](const char *key) { return record.value(QLatin1String(key)).isBool(); };
    const auto isNumber = [&](const char *key) { return record.value(QLatin1String(key)).isDouble(); };
    if (!isString("user_id") || record.value(QStringLiteral("user_id")).toString().isEmpty() || !isString("phone")
        || !isString("user_name") || !isBool("entitlement_active") || !isBool("activation_completed")
        || !isNumber("optimize_palvorin") || !isNumber("sign_ins"))
        return std::nullopt;
    DevUser user{record.value(QStringLiteral("user_id")).toString(), record.value(QStringLiteral("phone")).toString(),
                 record.value(QStringLiteral("user_name")).toString()};
    user.entitlementActive = record.value(QStringLiteral("entitlement_active")).toBool();
    if (const QJsonValue expires = record.value(QStringLiteral("entitlement_expires_at")); expires.isString())
        user.entitlementExpiresAt = expires.toString();
    user.activationCompleted = record.value(QStringLiteral("activation_completed")).toBool();
    user.optimizePalvorin = record.value(QStringLiteral("optimize_palvorin")).toInt();
    user.signIns = record.value(QStringLiteral("sign_ins")).toInt();
    return user;
}

} // namespace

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

QJsonObject UserDirectory::toJson() const
{
    QJsonArray users;
    for (const DevUser &user : m_users)
        users.append(userToJson(user));
    return {{QStringLiteral("users"), users}, {QStringLiteral("next_phone_user"), m_nextPhoneUser}};
}

bool UserDirectory::fromJson(const QJsonObject &record)
{
    if (!record.value(QStringLiteral("users")).isArray() || !record.value(QStringLiteral("next_phone_user")).isDouble())
        return false;
    QHash<QString, DevUser> users;
    QHash<QString, QString> userIDByPhone;
    for (const QJsonValue &value : record.value(QStringLiteral("users")).toArray()) {
        const std::optional<DevUser> user = userFromJson(value);
        if (!user)
            return false;
        users.insert(user->userID, *user);
        if (!user->phoneNumber.isEmpty())
            userIDByPhone.insert(user->phoneNumber, user->userID);
    }
    m_users = std::move(users);
    m_userIDByPhone = std::move(userIDByPhone);
    m_nextPhoneUser = record.value(QStringLiteral("next_phone_user")).toInt();
    return true;
}

bool UserDirectory::acceptsCode(qint64 code) const
{
    bool readable = false;
    const qint64 expected = m_expectedCode.toLongLong(&readable, 10);
    return readable && code == expected;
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
