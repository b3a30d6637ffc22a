#pragma once

#include "audio/RecordedClip.h"
#include "core/DebugTracer.h"
#include "dictation/DictationRequest.h"
#include "dictation/DictationToastContext.h"
#include "overlays/RecordingPreviewSegment.h"
#include "speech/ASRResult.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <exception>
#include <optional>

class RodaCoordinator;

// A recognised text turned into what is delivered: a command on the selection, or the polished text.
class ResultFinalizer
{
public:
    struct Input
    {
        QString rawText;
        std::optional<QString> inlineCombinedPolish;
        std::optional<ASRResult::PolishResult> latestPolishResult;
        std::optional<ASRResult::TaskResult> latestTaskResult;
        RecordedClip clip;
        DictationRequest request;
        bool canRequestInlinePolish = false;
        DictationToastContext toastContext = DictationToastContext::voice;
    };

    explicit ResultFinalizer(RodaCoordinator &coordinator);

    // Decides what the recognised text becomes and hands it to delivery. Never throws; a request
    // that a newer dictation took over is finalised in full without touching the capsule or the
    // coordinator's per-dictation fields. A polishing failure never loses the text: the
    // unpolished text is delivered.
    QCoro::Task<void> finalizeDictationResult(Input input);
    // True for a polish result the service's risk control blocked (code 660150, or "risk_blocked"
    // in its message in any letter case).
    static bool isRiskBlocked(const std::optional<ASRResult::PolishResult> &polish);
    void beginPolishingCapsule(const QString &text);

    // The server's text: the inline polish as given (even blank), else a completed task's
    // trimmed non-blank text.
    static std::optional<QString> serverText(const Input &input);

    // The rest of a finalisation whose cloud polishing failed with `error`: privacy mode and
    // account refusals and unexpected errors all deliver `localText` unpolished, the failures with
    // a polishing failure entry in the history.
    QCoro::Task<void> continueAfterPolishingFailure(Input input, QString localText, std::exception_ptr error);

private:
    // Runs a spoken command on the selection; true when the dictation ends there.
    QCoro::Task<bool> tryCommand(Input input, std::optional<QString> selection);
    // The text to deliver and whether it counts as polished; absent only when the coordinator is gone.
    struct Choice
    {
        QString text;
        bool polished = false;
    };
    static std::optional<Choice> chosen(const QString &text, bool polished);
    QCoro::Task<void> deliverChoice(Input input, std::optional<Choice> choice);
    QCoro::Task<std::optional<Choice>> choose(Input input, QString localText);
    QCoro::Task<std::optional<Choice>> remotePolish(Input input, QString localText);
    QCoro::Task<std::optional<Choice>> polishingFailed(Input input, QString localText, std::exception_ptr error);
    // The polishing failure entry of the history; the dictation itself goes on with the local text.
    void recordPolishingFailure(const Input &input, const QString &message);
    // Shows the chosen text on the capsule unless the request is suppressed.
    void showChoice(const QString &requestID, const QString &text, RecordingPreviewSegmentStyle style, double progress);
    bool isSuppressed(const QString &requestID) const;
    void trace(const QString &requestID, const QString &step, DebugTracer::Level level, const QString &message,
               const QMap<QString, QString> &extra = {});
    void track(const Input &input, const QString &error, const QMap<QString, QString> &extra = {});

    RodaCoordinator &m_coordinator;
};
