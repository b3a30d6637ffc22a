#pragma once

#include "async/Error.h"

// Why a downloaded release was not installed; the running version stays in place. The text says
// which step failed and is meant for the log; the user sees the update's failure look.
class AppUpdateInstallError : public async::Error
{
public:
    explicit AppUpdateInstallError(const QString &message);
    ~AppUpdateInstallError() override;
};
