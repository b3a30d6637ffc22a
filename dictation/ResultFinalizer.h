#pragma once

#include "audio/RecordedClip.h"
#include "dictation/DictationRequest.h"
#include "dictation/DictationToastContext.h"
#include "speech/ASRResult.h"

#include <QCoroTask>
#include <QString>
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

    QCoro::Task<void> finalizeDictationResult(Input input);
    static bool isRiskBlocked(const std::optional<ASRResult::PolishResult> &polish);
    void beginPolishingCapsule(const QString &text);

private:
    RodaCoordinator &m_coordinator;
};
