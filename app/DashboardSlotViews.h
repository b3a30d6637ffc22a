#pragma once

#include "ui/dashboard/DashboardSlots.h"

class AppEnvironment;

// The views other areas of the program put into the dashboard window: the points ledger, the
// help sheet, the home page with its history and confirmation cards, the result-feedback sheet,
// the dictionary and persona pages with their dialogs, the settings panel, and the new-user
// cards and guide.
// Slots of views not built yet stay empty.
DashboardSlots dashboardSlotViews(AppEnvironment &environment);
