#include "update/AppUpdateInstallError.h"

AppUpdateInstallError::AppUpdateInstallError(const QString &message)
    : async::Error(QStringLiteral("AppUpdateInstallError"), 1, message)
{
}

AppUpdateInstallError::~AppUpdateInstallError() = default;
