#pragma once

#include "async/Error.h"

#include <QString>

// Why the release check failed. The text is final when the error is made: the server's message
// as it came, or a text in the application language of that moment.
class AppVersionServiceError : public async::Error
{
public:
    enum class Kind {
        RequestFailed,
        InvalidPayload,
        InvalidURL,
    };

    static AppVersionServiceError requestFailed(const QString &message);
    static AppVersionServiceError invalidPayload(const QString &message);
    static AppVersionServiceError invalidURL();
    ~AppVersionServiceError() override;

    Kind kind() const { return m_kind; }

private:
    AppVersionServiceError(Kind kind, const QString &message);

    Kind m_kind;
};
