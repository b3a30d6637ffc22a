#include "referral/FissionStatus.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonObject>

namespace {

// The member as an object, absent when missing or null.
std::optional<QJsonObject> optionalGroup(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an object").arg(key));
    return value.toObject();
}

bool requiredFlag(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        throw OrvJSONCodingError::keyNotFound(key);
    if (!value.isBool())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not a Boolean").arg(key));
    return value.toBool();
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not a string").arg(key));
    return value.toString();
}

} // namespace

FissionStatus FissionStatus::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("The referral status is not an object"));
    const QJsonObject object = json.toObject();
    FissionStatus status;
    if (const std::optional<QJsonObject> entitlement = optionalGroup(object, QStringLiteral("entitlement")))
        status.entitlement = Entitlement{requiredFlag(*entitlement, QStringLiteral("active")),
                                         optionalText(*entitlement, QStringLiteral("expiresAt"))};
    if (const std::optional<QJsonObject> activation = optionalGroup(object, QStringLiteral("activation")))
        status.activation = Activation{requiredFlag(*activation, QStringLiteral("completed"))};
    return status;
}
