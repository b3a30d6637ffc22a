#include "dictation/SelectionCommand.h"

#include "dictation/RodaCoordinator.h"

SelectionCommand::SelectionCommand(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<bool> SelectionCommand::handleSelectionCommand(QString /*instruction*/,
                                                           std::optional<RunningApplication> /*targetApp*/,
                                                           std::optional<QString> /*capturedSelection*/, double /*clipDuration*/,
                                                           QString /*sessionID*/, QString /*requestID*/)
{
    co_return false;
}

QCoro::Task<bool> SelectionCommand::handleServerSelectionCommand(QString /*output*/, QString /*instruction*/,
                                                                 std::optional<RunningApplication> /*targetApp*/,
                                                                 double /*clipDuration*/, QString /*sessionID*/,
                                                                 QString /*requestID*/)
{
    co_return false;
}

QCoro::Task<void> SelectionCommand::restorePreviousActiveApplication()
{
    co_return;
}
