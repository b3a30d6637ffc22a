#include "account/UserProfileConfig.h"

#include "services/JsonMembers.h"

using namespace JsonMembers;

UserProfileConfig UserProfileConfig::fromJson(const QJsonValue &json)
{
    const QJsonObject config = object(json, QStringLiteral("The user configuration"));
    return {optionalBool(config, QStringLiteral("vmInit")), optionalBool(config, QStringLiteral("userManual")),
            optionalInteger(config, QStringLiteral("optimizeData")), optionalInteger(config, QStringLiteral("optimizePalvorin")),
            optionalInteger(config, QStringLiteral("saveVmData"))};
}
