#include "account/UserProfile.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

using namespace JsonMembers;

namespace {

std::optional<UserProfileConfig> tolerantConfig(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("config"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    try {
        return UserProfileConfig::fromJson(value);
    } catch (const OrvJSONCodingError &) {
        return std::nullopt;
    }
}

// The object that carries the person fields: "profile" when present (null included), else
// "userProfile", else the top level.
QJsonObject personObject(const QJsonObject &top)
{
    for (const QString &key : {QStringLiteral("profile"), QStringLiteral("userProfile")}) {
        if (top.contains(key))
            return object(top.value(key), QStringLiteral("\"%1\"").arg(key));
    }
    return top;
}

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

std::optional<QString> UserProfile::resolvedPhoneNumber() const
{
    for (const std::optional<QString> *candidate : {&userPhone, &phoneNumber, &phone, &mobile, &tel}) {
        if (!isBlank(*candidate))
            return *candidate;
    }
    return std::nullopt;
}

UserProfile UserProfile::fromJson(const QJsonValue &json)
{
    const QJsonObject top = object(json, QStringLiteral("The user profile"));
    const QJsonObject person = personObject(top);
    const std::optional<bool> personGuest = lenientBool(person, QStringLiteral("isGuest"));
    return {lenientText(person, QStringLiteral("phone")),
            lenientText(person, QStringLiteral("mobile")),
            lenientText(person, QStringLiteral("tel")),
            lenientText(person, QStringLiteral("phoneNumber")),
            lenientText(person, QStringLiteral("userPhone")),
            lenientText(person, QStringLiteral("userName")),
            lenientText(person, QStringLiteral("userId")),
            personGuest ? personGuest : lenientBool(top, QStringLiteral("isGuest")),
            tolerantConfig(top)};
}
