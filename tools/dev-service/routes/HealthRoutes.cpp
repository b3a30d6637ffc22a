#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

void addHealthRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/health"), [](const DevRequest &) {
        return DevResponse::envelope(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });
}

} // namespace devservice
