#pragma once

#include "dictation/RecordingCompletionBehavior.h"
#include "input/context/CopiedSelection.h"
#include "platform/RunningApplication.h"

#include <QString>

#include <memory>
#include <optional>

// One dictation as its stages after the key-down see it. Minted at every recording start and
// carried, by value, through stop, processing, finalising and delivery, so that a newer recording
// never changes where an older dictation's text goes or which result it takes.
struct DictationRequest
{
    QString requestID;                           // 32 lower-case hexadecimal characters; keys traces, metrics, history
    QString sessionID;                           // lower-case hyphenated UUID naming the streaming session
    quint64 generation = 0;                      // the recording start that minted it; later callbacks compare it
    std::optional<RunningApplication> targetApp; // the application that had focus at key-down
    std::optional<QString> targetWindowTitle;    // its focused window's title at key-down
    RecordingCompletionBehavior behavior = RecordingCompletionBehavior::inject;
    std::shared_ptr<CopiedSelection> copiedSelection; // what its reads of the selection copied, once
};
