#include "referral/FissionStatus.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonObject>

FissionStatus FissionStatus::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("The referral status is not an object"));
    const QJsonObject object = json.toObject();
    FissionStatus status;
    if (const std::optional<QJsonObject> entitlement = JsonMembers::optionalObject(object, QStringLiteral("entitlement")))
        status.entitlement = Entitlement{JsonMembers::requiredBool(*entitlement, QStringLiteral("active")),
                                         JsonMembers::optionalText(*entitlement, QStringLiteral("expiresAt"))};
    if (const std::optional<QJsonObject> activation = JsonMembers::optionalObject(object, QStringLiteral("activation")))
        status.activation = Activation{JsonMembers::requiredBool(*activation, QStringLiteral("completed"))};
    return status;
}
