#pragma once

#include "async/Error.h"

#include <QString>

// The error of the persona features: input or a request the feature refuses, with the text the
// user reads, or no signed-in user.
class PersonaDomainError : public async::Error
{
public:
    enum class Kind {
        ValidationFailed,
        Unauthorized,
    };

    static PersonaDomainError validationFailed(const QString &message);
    // Its description is the localised "persona_sync_requires_sign_in".
    static PersonaDomainError unauthorized();

    Kind kind() const { return m_kind; }
    QString errorDescription() const { return localizedDescription(); }

private:
    PersonaDomainError(Kind kind, const QString &description);

    Kind m_kind;
};
