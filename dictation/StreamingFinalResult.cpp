#include "dictation/StreamingFinalResult.h"

#include "speech/ASRStreamingFinalMessage.h"

StreamingFinalResult StreamingFinalResult::fromMessage(const ASRStreamingFinalMessage & /*message*/)
{
    return {};
}
