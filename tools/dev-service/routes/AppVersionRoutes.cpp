#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

// The version endpoint, as far as the route probes and the network diagnostics use it: an
// unsigned GET with "platform" and "channel" (the version check adds "version") is answered with
// the envelope; without them the request is refused, so a client that forgets one is caught.
void addAppVersionRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/agent-asr/app/version"), [](const DevRequest &request) {
        for (const QString &key : {QStringLiteral("platform"), QStringLiteral("channel")}) {
            if (!request.query.hasQueryItem(key))
                return DevResponse::businessError(400, QStringLiteral("missing ") + key, 400);
        }
        return DevResponse::envelope(QJsonObject());
    });
}

} // namespace devservice
