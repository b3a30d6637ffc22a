#include "personas/BuiltinPersonaHiddenResponse.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The member's elements, absent when it is missing or null.
std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an array").arg(key));
    return value.toArray();
}

OrvJSONCodingError elementMismatch(const QString &key, const char *type)
{
    return OrvJSONCodingError::typeMismatch(QStringLiteral("an element of \"%1\" is not %2").arg(key, QLatin1String(type)));
}

} // namespace

BuiltinPersonaHiddenResponse BuiltinPersonaHiddenResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("hidden personas"));
    BuiltinPersonaHiddenResponse response;
    const QString keysKey = QStringLiteral("builtinKeys");
    if (const std::optional<QJsonArray> keys = optionalArray(object, keysKey)) {
        response.builtinKeys.emplace();
        for (const QJsonValue &key : *keys) {
            if (!key.isString())
                throw elementMismatch(keysKey, "a string");
            response.builtinKeys->append(key.toString());
        }
    }
    const QString idsKey = QStringLiteral("builtinIDs");
    if (const std::optional<QJsonArray> ids = optionalArray(object, idsKey)) {
        response.builtinIDs.emplace();
        for (const QJsonValue &id : *ids) {
            const std::optional<qint64> number = OrvJSONValue::integerValue(id);
            if (!number)
                throw elementMismatch(idsKey, "an integer");
            response.builtinIDs->append(*number);
        }
    }
    return response;
}
