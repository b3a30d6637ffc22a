#pragma once

#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class RodaCoordinator;

// Spoken commands applied to the text selected when the dictation began.
class SelectionCommand
{
public:
    explicit SelectionCommand(RodaCoordinator &coordinator);

    QCoro::Task<bool> handleSelectionCommand(QString instruction, std::optional<RunningApplication> targetApp,
                                             std::optional<QString> capturedSelection, double clipDuration, QString sessionID,
                                             QString requestID);
    QCoro::Task<bool> handleServerSelectionCommand(QString output, QString instruction,
                                                   std::optional<RunningApplication> targetApp, double clipDuration,
                                                   QString sessionID, QString requestID);
    QCoro::Task<void> restorePreviousActiveApplication();

private:
    RodaCoordinator &m_coordinator;
};
