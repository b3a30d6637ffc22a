#pragma once

#include "audio/RecordedClip.h"
#include "dictation/DictationRequest.h"
#include "speech/ASRInstructionAction.h"

#include <QString>

#include <optional>

// The working values of one processing run, fixed once at its start: every later step (the
// result, a failure, an offline copy) reads the same ones. `request` carries the run's request id,
// session id and target application as they were settled.
struct ProcessingRun
{
    RecordedClip clip;
    DictationRequest request;
    std::optional<double> releaseTimestamp; // seconds on the coordinator's clock
    std::optional<ASRInstructionAction> instruction;
    // What a kept recording carries instead: the same instruction without the selected text, which
    // must not rest on disk. A retry therefore recognises the speech as plain dictation.
    std::optional<ASRInstructionAction> keptInstruction;
    bool canRequestInlinePolish = false;
    double minimumDuration = 0; // seconds
    // The signed-in user the dictation was processed for; nothing is written once another is.
    std::optional<QString> userID;

    const QString &requestID() const { return request.requestID; }
    const QString &sessionID() const { return request.sessionID; }
};
