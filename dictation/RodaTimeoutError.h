#pragma once

#include "async/Error.h"

// A step of the dictation that ran out of its own time limit.
class RodaTimeoutError : public async::Error
{
public:
    enum class Kind {
        asrFallbackTimeout, // the batch recognition of the whole recording
    };

    explicit RodaTimeoutError(Kind kind = Kind::asrFallbackTimeout);
    ~RodaTimeoutError() override;

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
