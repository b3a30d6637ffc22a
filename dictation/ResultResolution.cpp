#include "dictation/ResultResolution.h"

#include "dictation/RodaCoordinator.h"

ResultResolution::ResultResolution(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<std::optional<ASRResult>> ResultResolution::resolveWSOrHistoryResult(QString /*sessionID*/, QString /*requestID*/,
                                                                                 double /*wsTimeout*/)
{
    co_return std::nullopt;
}
