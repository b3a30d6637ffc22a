#pragma once

#include "async/Error.h"

#include <QString>

// Debug switches read from the environment once per process.
namespace RodaDebugToggles {

// "PELLIN_FORCE_ASR_FAILURE": when on, the batch recognition fallback fails with
// RodaDebugError instead of sending its request.
bool forceASRFailure();

// How the switch reads its value: blanks skipped, then true for a text starting with Y, y, T or t,
// or with a digit 1 to 9 after an optional sign and leading zeros.
bool parseBooleanText(const QString &text);

} // namespace RodaDebugToggles

class RodaDebugError : public async::Error
{
public:
    enum class Kind {
        ForcedASRFailure,
    };

    explicit RodaDebugError(Kind kind = Kind::ForcedASRFailure);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
