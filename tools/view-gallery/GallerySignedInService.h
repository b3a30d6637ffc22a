#pragma once

#include "account/UserSessionProviding.h"

#include "platform/testing/RecordingAnalyticsReporter.h"
#include "tools/dev-service/DevService.h"

#include <QString>
#include <QUrl>

#include <memory>

class UsageAnalyticsService;

// The dev service on loopback as every domain of the program, the request layer set up against it
// with analytics recorded in memory, and one user signed in: the request layer sends the user's
// token and `user()` hands out the user's session. It takes the process's request layer over
// while it lives.
class GallerySignedInService
{
public:
    explicit GallerySignedInService(const QString &userID);

    devservice::DevService &service() { return m_service; }
    QUrl baseUrl() const { return m_service.baseUrl(); }
    const QString &userID() const { return m_userID; }
    const QString &accessToken() const { return m_accessToken; }
    const std::shared_ptr<UserSessionProviding> &user() const { return m_user; }
    const std::shared_ptr<UsageAnalyticsService> &analytics() const { return m_analytics; }

private:
    devservice::DevService m_service;
    RecordingAnalyticsReporter m_reporter;
    std::shared_ptr<UsageAnalyticsService> m_analytics;
    QString m_userID;
    QString m_accessToken;
    std::shared_ptr<UserSessionProviding> m_user;
};
