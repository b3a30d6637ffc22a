#pragma once

#include "dictation/RecordingCompletionBehavior.h"
#include "speech/ASRInstructionAction.h"

#include <QString>
#include <QUuid>

#include <optional>

// What one failed dictation needs for a retry.
struct RodaRetryPayload
{
    QUuid offlineItemID;
    QString dictationSessionID;
    std::optional<ASRInstructionAction> instructionAction;
    RecordingCompletionBehavior behavior = RecordingCompletionBehavior::inject;
    std::optional<QString> targetBundleID;
    bool canRequestInlinePolish = false;
};
