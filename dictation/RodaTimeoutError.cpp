#include "dictation/RodaTimeoutError.h"

RodaTimeoutError::RodaTimeoutError(Kind kind)
    : async::Error(QStringLiteral("RodaTimeoutError"), int(kind), QStringLiteral("The batch recognition timed out"))
    , m_kind(kind)
{
}

RodaTimeoutError::~RodaTimeoutError() = default;
