#include "dictation/StreamingFinalResult.h"

#include "speech/ASRStreamingFinalMessage.h"
#include "speech/LooseNumbers.h"

StreamingFinalResult StreamingFinalResult::fromMessage(const ASRStreamingFinalMessage &message)
{
    StreamingFinalResult result;
    result.sessionID = message.sessionID;
    result.transcript = message.transcript;
    result.audioURL = message.audioURL;
    result.polish = ASRResult::PolishResult::fromPayload(message.polish);
    result.task = ASRResult::TaskResult::fromPayload(message.task);
    result.rawPayload = message.rawPayload;
    if (message.rawPayload)
        result.serverEndToFinalMs = LooseNumbers::doubleValue(
            message.rawPayload->value(QStringLiteral("end_to_final_ms")).toVariant());
    return result;
}
