#include "dashboard/RodaMessage.h"

size_t qHash(const RodaMessage &message, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, message.id);
    seed = combine(seed, message.dayLabel);
    seed = combine(seed, message.time);
    seed = combine(seed, message.text);
    seed = combine(seed, message.requestID.has_value());
    seed = combine(seed, message.requestID.value_or(QString()));
    for (bool flag :
         {message.isAnomaly, message.isTranscribeFailure, message.canRetry, message.isRiskBlocked, message.isSuccessful})
        seed = combine(seed, flag);
    return seed;
}
