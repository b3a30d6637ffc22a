#include "update/AppUpdateDownloadError.h"

#include "core/Localization.h"

AppUpdateDownloadError::AppUpdateDownloadError(Kind kind, const QString &message)
    : async::Error(QStringLiteral("AppUpdateDownloadError"), int(kind), message)
    , m_kind(kind)
{
}

AppUpdateDownloadError::~AppUpdateDownloadError() = default;

AppUpdateDownloadError AppUpdateDownloadError::downloadFailed(const QString &message)
{
    return {Kind::DownloadFailed, localizedFormat(QStringLiteral("app_update_download_failed"), {message})};
}

AppUpdateDownloadError AppUpdateDownloadError::invalidURL()
{
    return {Kind::InvalidURL, localizedString(QStringLiteral("app_update_invalid_download_link"))};
}

AppUpdateDownloadError AppUpdateDownloadError::checksumMismatch()
{
    return {Kind::ChecksumMismatch, localizedString(QStringLiteral("app_update_file_verification_failed"))};
}

AppUpdateDownloadError AppUpdateDownloadError::fileNotFound()
{
    return {Kind::FileNotFound, localizedString(QStringLiteral("app_update_downloaded_file_not_found"))};
}

AppUpdateDownloadError AppUpdateDownloadError::signatureMismatch()
{
    return {Kind::SignatureMismatch, localizedString(QStringLiteral("app_update_signature_verification_failed"))};
}
