#pragma once

#include "dictation/StreamingFinalResult.h"
#include "speech/ASRResult.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class RodaCoordinator;

// The final text of a released recording: the streamed final, else the server's history.
class ResultResolution
{
public:
    explicit ResultResolution(RodaCoordinator &coordinator);

    QCoro::Task<std::optional<ASRResult>> resolveWSOrHistoryResult(QString sessionID, QString requestID, double wsTimeout);

private:
    RodaCoordinator &m_coordinator;
};
