#include "services/AppHttpResponse.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"

#include <QJsonObject>

namespace detail {

AppHttpEnvelope AppHttpEnvelope::read(const QJsonValue &json)
{
    if (!json.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("The envelope is not a JSON object"));
    const QJsonObject object = json.toObject();
    const std::optional<qint64> code = JsonMembers::optionalInteger(object, QStringLiteral("code"));
    if (!code)
        throw OrvJSONCodingError::keyNotFound(QStringLiteral("code"));
    return {*code,
            JsonMembers::optionalText(object, QStringLiteral("msg")),
            JsonMembers::optionalText(object, QStringLiteral("message")),
            JsonMembers::optionalInteger(object, QStringLiteral("time")),
            JsonMembers::optionalText(object, QStringLiteral("trace")),
            object.value(QStringLiteral("data"))};
}

} // namespace detail
