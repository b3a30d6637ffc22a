#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devservice {

// The analytics back end: takes registrations, event batches and A/B configuration requests.
// What arrived is in the service's received requests.
void addAnalyticsRoutes(DevService &service)
{
    service.addRoute("POST", QStringLiteral("/analytics/register"), [](const DevRequest &request) {
        const QJsonObject body = request.jsonBody();
        return DevResponse::envelope(
            QJsonObject{{QStringLiteral("user_unique_id"), body.value(QStringLiteral("user_unique_id"))}});
    });
    service.addRoute("POST", QStringLiteral("/analytics/events"), [](const DevRequest &request) {
        const int count = int(request.jsonBody().value(QStringLiteral("events")).toArray().size());
        return DevResponse::envelope(QJsonObject{{QStringLiteral("accepted"), count}});
    });
    service.addRoute("POST", QStringLiteral("/analytics/ab-config"), [](const DevRequest &) {
        return DevResponse::envelope(QJsonObject{{QStringLiteral("experiments"), QJsonObject()}});
    });
}

} // namespace devservice
