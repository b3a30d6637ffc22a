#pragma once

#include "speech/ASRResult.h"

#include <QString>

#include <optional>

// What the batch recognition of a whole recording gives the processing.
struct HTTPFallbackResult
{
    QString rawText;
    std::optional<QString> inlineCombinedPolish;
    std::optional<ASRResult::PolishResult> latestPolishResult;
    std::optional<ASRResult::TaskResult> latestTaskResult;
};
