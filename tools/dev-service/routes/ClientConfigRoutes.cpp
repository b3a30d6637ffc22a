#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

// The client configuration: no campaign forces the home page unless a test scripts one.
void addClientConfigRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/agent-asr/app/client-config"), [](const DevRequest &) {
        const QJsonObject campaign{{QStringLiteral("force_show_home"), false}};
        return DevResponse::envelope(QJsonObject{{QStringLiteral("marketing_campaign"), campaign}});
    });
}

} // namespace devservice
