#include "tools/dev-service/routes/Routes.h"

namespace devservice {

void installRoutes(DevService &service)
{
    addHealthRoutes(service);
    addAnalyticsRoutes(service);
    addAppVersionRoutes(service);
    addRecognitionStreamRoutes(service);
    addEchoRoutes(service);
    addAuthRoutes(service);
    addStorageRoutes(service);
}

} // namespace devservice
