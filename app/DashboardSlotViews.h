#pragma once

#include "ui/dashboard/DashboardSlots.h"

class AppEnvironment;

// The views other areas of the program put into the dashboard window: the points ledger, the
// help sheet, the new-user cards and guide, and the persona page with its delete confirmation.
// Slots of views not built yet stay empty.
DashboardSlots dashboardSlotViews(AppEnvironment &environment);
