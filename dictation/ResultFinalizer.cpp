#include "dictation/ResultFinalizer.h"

#include "dictation/RodaCoordinator.h"

ResultFinalizer::ResultFinalizer(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<void> ResultFinalizer::finalizeDictationResult(Input /*input*/)
{
    co_return;
}

bool ResultFinalizer::isRiskBlocked(const std::optional<ASRResult::PolishResult> & /*polish*/)
{
    return false;
}

void ResultFinalizer::beginPolishingCapsule(const QString & /*text*/) {}
