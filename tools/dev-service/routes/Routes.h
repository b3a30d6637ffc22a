#pragma once

namespace devservice {

class DevService;

// Each group of endpoints installs itself through one function; installRoutes() calls them all.
// A new group: write its add...Routes() in a file of this folder and list it here and in
// Routes.cpp.
void installRoutes(DevService &service);

void addHealthRoutes(DevService &service);
void addAnalyticsRoutes(DevService &service);
void addAppVersionRoutes(DevService &service);
void addClientConfigRoutes(DevService &service);
void addRecognitionStreamRoutes(DevService &service);
void addEchoRoutes(DevService &service);
void addAuthRoutes(DevService &service);
void addStorageRoutes(DevService &service);
void addUserRoutes(DevService &service);
void addAccountRoutes(DevService &service);
void addOAuthRoutes(DevService &service);
void addHotwordRoutes(DevService &service);
void addPersonaRoutes(DevService &service);
void addBatchRecognitionRoutes(DevService &service);
void addHistoryRoutes(DevService &service);
void addMeetingRoutes(DevService &service);
void addMeetingStreamRoutes(DevService &service);
void addReferralRoutes(DevService &service);
void addFeedbackRoutes(DevService &service);
void addQRCodeRoutes(DevService &service);
void addDocumentRoutes(DevService &service);

} // namespace devservice
