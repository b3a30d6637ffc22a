#include "dashboard/DashboardWindowCloseInterceptionController.h"

DashboardWindowCloseInterceptionController::DashboardWindowCloseInterceptionController(QObject *parent)
    : QObject(parent)
{
}
