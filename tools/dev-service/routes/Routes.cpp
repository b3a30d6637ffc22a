#include "tools/dev-service/routes/Routes.h"

namespace devservice {

void installRoutes(DevService &service)
{
    addHealthRoutes(service);
    addEchoRoutes(service);
}

} // namespace devservice
