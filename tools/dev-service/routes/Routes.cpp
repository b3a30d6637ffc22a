#include "tools/dev-service/routes/Routes.h"

namespace devservice {

void installRoutes(DevService &service)
{
    addHealthRoutes(service);
    addAnalyticsRoutes(service);
    addAppVersionRoutes(service);
    addClientConfigRoutes(service);
    addRecognitionStreamRoutes(service);
    addEchoRoutes(service);
    addAuthRoutes(service);
    addStorageRoutes(service);
    addUserRoutes(service);
    addAccountRoutes(service);
    addOAuthRoutes(service);
    addHotwordRoutes(service);
    addPersonaRoutes(service);
    addBatchRecognitionRoutes(service);
    addHistoryRoutes(service);
    addMeetingRoutes(service);
    addMeetingStreamRoutes(service);
    addReferralRoutes(service);
    addFeedbackRoutes(service);
    addQRCodeRoutes(service);
    addDocumentRoutes(service);
}

} // namespace devservice
