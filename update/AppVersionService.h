#pragma once

#include "update/AppReleaseInfo.h"

#include "core/RodaLogger.h"

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Asks the service which release is current for a platform and a channel. Keeps nothing between
// calls and decides nothing: comparing with the running version is the controller's work.
class AppVersionService
{
public:
    static inline const QString versionPath = QStringLiteral("/agent-asr/app/version");

    AppVersionService();
    virtual ~AppVersionService() = default;

    // The channel's release; none when the service has none for it (an HTTP 404 answer). Throws
    // AppVersionServiceError for every other failure, and async::CancelledError (or the library's
    // cancellation) when `token` is cancelled. Call and await on the main thread.
    virtual QCoro::Task<std::optional<AppReleaseInfo>> fetchLatestRelease(QString platform, QString channel,
                                                                          async::CancellationToken token = {}) const;

    void logDecodedRelease(const AppReleaseInfo &release, const QString &channel, const QString &platform) const;

private:
    RodaLogger m_logger{QStringLiteral("version.service")};
};
