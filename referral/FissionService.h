#pragma once

#include "referral/FissionStatus.h"

#include <QCoroTask>
#include <QString>

// The client of the referral back end, as far as sign-in needs it. Keeps no state; call and await
// on the main thread.
class FissionService final
{
public:
    static inline const QString statusPath = QStringLiteral("/agent-asr/app/status");

    // GET statusPath ("asrApiKey") with `authorization` as the complete "Authorization" header
    // value ("Bearer " and the access token). Every error is the request layer's, unchanged.
    QCoro::Task<FissionStatus> fetchStatus(QString authorization) const;
};
