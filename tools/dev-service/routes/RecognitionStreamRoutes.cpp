#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QWebSocket>

namespace devservice {

// The streaming recognition socket. So far it only holds the connection open; pings are
// answered with pongs by the socket itself, which is all the route probes need.
void addRecognitionStreamRoutes(DevService &service)
{
    service.addWebSocketRoute(QStringLiteral("/agent-asr/ws-std"), [](QWebSocket *) {});
}

} // namespace devservice
