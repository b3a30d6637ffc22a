#pragma once

#include "async/Error.h"

// A failure of the polishing stage. Only PrivacyModeEnabled is raised on this side; the others
// arrive from the service and are mapped by the voice agent and the dictation.
class PolisherError : public async::Error
{
public:
    enum class Kind {
        NotAuthenticated,
        PrivacyModeEnabled,
        InvalidResponse,
        Disabled,
        Unauthorized,
        PermissionDenied,
    };

    explicit PolisherError(Kind kind);
    ~PolisherError() override;

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
