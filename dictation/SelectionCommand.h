#pragma once

#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

class RodaCoordinator;

// Spoken commands applied to the text selected when the dictation began.
class SelectionCommand
{
public:
    explicit SelectionCommand(RodaCoordinator &coordinator);

    // The voice agent applies the instruction to the selection and replaces it. True when it did;
    // a failure is recorded and shown on the capsule, never in a toast. Either handler records a
    // failure as the dictation's one history row, which keeps the instruction as it was said.
    QCoro::Task<bool> handleSelectionCommand(QString instruction, std::optional<RunningApplication> targetApp,
                                             std::optional<QString> capturedSelection, double clipDuration, QString sessionID,
                                             QString requestID);
    // Puts the service's result in place of the selection. True when the text was placed there or,
    // with no selection to replace or the typing refused, shown in a result toast instead.
    QCoro::Task<bool> handleServerSelectionCommand(QString output, QString instruction,
                                                   std::optional<RunningApplication> targetApp, double clipDuration,
                                                   QString sessionID, QString requestID);
    // Brings the remembered previous application to the front and gives it 50 ms to get there
    // (nothing when it already was in front); forgets it when it is gone, is this process, or
    // refuses to come forward.
    QCoro::Task<void> restorePreviousActiveApplication();
    // The same for a given application, without touching the remembered one. False when there is
    // nothing to bring forward or it refused.
    QCoro::Task<bool> bringToFront(std::optional<RunningApplication> application);

    void showSelectionProcessing(double progress);
    void finishSelectionCapsule();

private:
    struct Target
    {
        std::optional<RunningApplication> application;
        std::optional<QString> appName;
    };
    // The command dictation that failed, as its history row names it.
    struct FailedCommand
    {
        QString instruction;
        std::optional<QString> appName;
        QString sessionID;
        QString requestID;
    };
    Target resolveTarget(const std::optional<RunningApplication> &targetApp);
    // Records and shows a failed command; every failure path ends here.
    QCoro::Task<void> reportFailure(std::exception_ptr error, FailedCommand command, QString logPrefix);
    void recordFailure(const QString &message, const FailedCommand &command);
    // The server's result shown in a result toast when it could not replace the selection.
    void placeOutputInToast(const QString &output, const QString &instruction, const Target &target, double clipDuration,
                            const QString &sessionID, const QString &requestID);
    // A request that a newer dictation took over leaves the capsule and the remembered
    // application alone; these three check that.
    bool isSuppressed(const QString &requestID) const;
    void finishCommand(const QString &requestID);
    void showSelectionFailed(const QString &requestID, const QString &message);

    RodaCoordinator &m_coordinator;
};
