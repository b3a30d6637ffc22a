#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

namespace devservice {

void addPersonaRoutes(DevService &) {}

} // namespace devservice
