#pragma once

#include "async/CancellationToken.h"
#include "audio/RecordedClip.h"
#include "dictation/HTTPFallbackResult.h"
#include "speech/ASRInstructionAction.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class RodaCoordinator;

// The recognition of a whole recording in one batch request, for a dictation whose stream and
// history gave no text.
class HttpBatchFallback
{
public:
    static constexpr double timeout = 15.0; // seconds on the coordinator's clock

    explicit HttpBatchFallback(RodaCoordinator &coordinator);

    // Raises RodaDebugError when the debug switch forces a failure (nothing is sent),
    // RodaTimeoutError when the limit runs out (the request is aborted first), CancelledError when
    // `token` is cancelled, and the recognition client's errors unchanged.
    QCoro::Task<HTTPFallbackResult> transcribeViaHTTPFallback(RecordedClip clip, QString dictationSessionID, QString requestID,
                                                              std::optional<ASRInstructionAction> instructionAction,
                                                              bool inlinePolishEnabled, async::CancellationToken token = {});

    // The result of the server's answer: the transcript trimmed, and the polished text only when
    // it was asked for, completed and not blank.
    static HTTPFallbackResult makeResult(const ASRResult &result, bool inlinePolishEnabled);

private:
    void recordSuccess(const QString &requestID, const QString &sessionID, const HTTPFallbackResult &result, double elapsed);

    RodaCoordinator &m_coordinator;
};
