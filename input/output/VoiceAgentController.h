#pragma once

#include "async/CancellationToken.h"
#include "core/RodaLogger.h"
#include "input/context/CopiedSelection.h"
#include "input/context/DictationTextCursorContext.h"
#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class DictationContextCollector;
class TextInjector;
class VoiceCommandProcessor;
class WorkspaceWindows;

// One replacement of a selection: where, and when it finished.
struct UndoSnapshot
{
    std::optional<RunningApplication> application;
    QDateTime timestamp;
};

// Works on the text the user selected in another application: reads the selection, or the text
// around the caret, before and during a dictation; puts a command's result in place of the
// selection; and keeps a record of each replacement. The target application is brought to the
// front before anything is read from it or posted to it.
//
// Errors: VoiceAgentError; PolisherError from the command processor other than the sign-in and
// disabled refusals (privacy mode); async::CancelledError or TimeoutError when `token` stops a
// wait, or when the controller is destroyed while an operation waits.
//
// Main thread. The services are owned by the composition root and outlive the controller.
class VoiceAgentController : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        const VoiceCommandProcessor &commandProcessor;
        TextInjector &textInjector;
        DictationContextCollector &contextCollector;
        WorkspaceWindows &windows;
    };

    // How long an activated application is given to come forward (none when it already was).
    static constexpr std::chrono::milliseconds activationDelay{120};
    // The record keeps the newest replacements only; nothing reads further back.
    static constexpr qsizetype maxUndoSnapshots = 100;

    explicit VoiceAgentController(Services services, QObject *parent = nullptr);

    // Applies the instruction to the selection (`existingSelection`, else the one read from the
    // application) and puts the result in its place; returns that result. A result equal to the
    // selection is reported as CommandNotApplied and nothing is replaced.
    QCoro::Task<QString> runSelectionCommand(QString instruction, std::optional<RunningApplication> preferredApplication,
                                             std::optional<QString> existingSelection, async::CancellationToken token = {});
    // Puts the text, trimmed, in place of the application's selection.
    QCoro::Task<void> replaceSelection(QString text, std::optional<RunningApplication> preferredApplication,
                                       async::CancellationToken token = {});
    // The selected text of the application (else of the frontmost one), or absent; never throws.
    // A terminal-like application (by the context collector's test, which also knows a terminal
    // by its focused element) is not asked at all. The peeks of one dictation share its `copy`.
    QCoro::Task<std::optional<QString>> peekSelection(std::optional<RunningApplication> preferredApplication,
                                                      async::CancellationToken token = {},
                                                      std::shared_ptr<CopiedSelection> copy = {});
    // The caret context of the application's focused text input, its selected text replaced by
    // `selectedTextOverride` when given, or read separately when `allowSelectionProbe` and the
    // context shows a selection without its text. Without a readable context, one built from the
    // override or the probed selection, or an empty one. Absent only when the wait for the
    // application was stopped; never throws.
    QCoro::Task<std::optional<DictationTextCursorContext>> peekTextCursorContext(
        std::optional<RunningApplication> preferredApplication, std::optional<QString> selectedTextOverride,
        bool allowSelectionProbe, async::CancellationToken token = {});

    // A terminal by its window class or name alone, where a synthetic copy would interrupt the
    // running program.
    static bool isTerminalLikeApplication(const std::optional<RunningApplication> &application);

    // Oldest first.
    const QList<UndoSnapshot> &undoStack() const { return m_undoStack; }

private:
    // Brings the application forward and gives it time to get there when it was not in front.
    QCoro::Task<void> activate(RunningApplication application, async::CancellationToken token);
    // The same, with a stopped wait given back as its description instead of thrown.
    QCoro::Task<std::optional<QString>> activateForPeek(RunningApplication application, async::CancellationToken token);
    QString applyInstruction(const QString &selection, const QString &instruction) const;
    void recordReplacement(const std::optional<RunningApplication> &application);

    Services m_services;
    RodaLogger m_logger{QStringLiteral("agent")};
    QList<UndoSnapshot> m_undoStack;
};
