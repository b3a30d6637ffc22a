#pragma once

#include "async/Error.h"

#include <QString>

// Why a release's tarball was not handed on. The text is looked up in the application language
// when the error is made.
class AppUpdateDownloadError : public async::Error
{
public:
    enum class Kind {
        DownloadFailed,
        // Not an https address (plain http is let through to the loopback interface only).
        InvalidURL,
        // No checksum to compare, or a different one.
        ChecksumMismatch,
        FileNotFound,
        // No signature, or none made with the trusted key.
        SignatureMismatch,
    };

    static AppUpdateDownloadError downloadFailed(const QString &message);
    static AppUpdateDownloadError invalidURL();
    static AppUpdateDownloadError checksumMismatch();
    static AppUpdateDownloadError fileNotFound();
    static AppUpdateDownloadError signatureMismatch();
    ~AppUpdateDownloadError() override;

    Kind kind() const { return m_kind; }

private:
    AppUpdateDownloadError(Kind kind, const QString &message);

    Kind m_kind;
};
