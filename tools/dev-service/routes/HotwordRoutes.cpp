#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

namespace devservice {

void addHotwordRoutes(DevService &) {}

} // namespace devservice
