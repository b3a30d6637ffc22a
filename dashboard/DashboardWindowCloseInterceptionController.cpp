#include "dashboard/DashboardWindowCloseInterceptionController.h"

DashboardWindowCloseInterceptionController::DashboardWindowCloseInterceptionController(QObject *parent)
    : QObject(parent)
{
}

#include "moc_DashboardWindowCloseInterceptionController.cpp"
