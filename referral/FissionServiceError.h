#pragma once

#include "async/Error.h"

// The referral subsystem's own error, domain "FissionServiceError", with the case as code. The
// texts of the cases without a message come from the string table of the language current when
// the error is made.
class FissionServiceError : public async::Error
{
public:
    enum class Kind {
        RequestFailed,
        InvalidResponse,
        Unauthorized,
    };

    // The description is `message` itself.
    static FissionServiceError requestFailed(const QString &message);
    static FissionServiceError invalidResponse();
    static FissionServiceError unauthorized();

    ~FissionServiceError() override;

    Kind kind() const { return m_kind; }

private:
    FissionServiceError(Kind kind, const QString &description);

    Kind m_kind;
};
