#include "referral/FissionStatus.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonObject>

namespace {

using namespace JsonMembers;

FissionStatus::Entitlement readEntitlement(const QJsonObject &object)
{
    return {requiredBool(object, QStringLiteral("active")), optionalText(object, QStringLiteral("expires_at")),
            optionalNumber(object, QStringLiteral("seconds_remaining"))};
}

FissionStatus::Activation readActivation(const QJsonObject &object)
{
    return {requiredBool(object, QStringLiteral("completed")), optionalText(object, QStringLiteral("completed_at")),
            optionalText(object, QStringLiteral("source"))};
}

FissionStatus::Invite readInvite(const QJsonObject &object)
{
    return {optionalText(object, QStringLiteral("code")), optionalText(object, QStringLiteral("status")),
            optionalText(object, QStringLiteral("expires_at"))};
}

FissionStatus::ShareRewards readShareRewards(const QJsonObject &object)
{
    FissionStatus::ShareRewards result;
    if (const std::optional<QJsonObject> checkIn = optionalObject(object, QStringLiteral("daily_check_in")))
        result.dailyCheckIn = FissionStatus::ShareRewards::DailyCheckIn{optionalBool(*checkIn, QStringLiteral("enabled"))};
    return result;
}

FissionStatus::AccountHealth readAccountHealth(const QJsonObject &object)
{
    return {optionalText(object, QStringLiteral("status")), optionalBool(object, QStringLiteral("is_banned")),
            optionalText(object, QStringLiteral("last_login_at"))};
}

// Every key is read (and type-checked) before the first non-blank value is chosen.
std::optional<QString> planLevel(const QJsonObject &object)
{
    const std::optional<QString> values[] = {optionalText(object, QStringLiteral("plan_level")),
                                             optionalText(object, QStringLiteral("coding_plan_level")),
                                             optionalText(object, QStringLiteral("plan_tier"))};
    for (const std::optional<QString> &value : values) {
        if (value && !value->trimmed().isEmpty())
            return value->trimmed();
    }
    return std::nullopt;
}

template<typename Group>
std::optional<Group> group(const QJsonObject &object, const QString &key, Group (*read)(const QJsonObject &))
{
    if (const std::optional<QJsonObject> member = optionalObject(object, key))
        return read(*member);
    return std::nullopt;
}

} // namespace

FissionStatus FissionStatus::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("The referral status is not an object"));
    const QJsonObject object = json.toObject();
    FissionStatus status;
    status.entitlement = group(object, QStringLiteral("entitlement"), &readEntitlement);
    status.activation = group(object, QStringLiteral("activation"), &readActivation);
    status.invite = group(object, QStringLiteral("invite"), &readInvite);
    status.rewards = group(object, QStringLiteral("rewards"), &readShareRewards);
    status.accountHealth = group(object, QStringLiteral("account_health"), &readAccountHealth);
    status.shareMessage = optionalText(object, QStringLiteral("share_message"));
    status.packageActive = optionalInteger(object, QStringLiteral("package_active"));
    status.isMaasVip = optionalBool(object, QStringLiteral("is_maas_vip"));
    status.codingPlanLevel = planLevel(object);
    return status;
}
