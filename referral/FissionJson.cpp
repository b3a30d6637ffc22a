#include "referral/FissionJson.h"

#include "orv/OrvJSONCodingError.h"

namespace FissionJson {

QJsonArray requiredArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        throw OrvJSONCodingError::keyNotFound(key);
    if (!value.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an array").arg(key));
    return value.toArray();
}

} // namespace FissionJson
