#pragma once

#include "account/UserSessionProviding.h"

#include "tools/dev-service/DevService.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class UsageAnalyticsService;

// Runs the event loop until `condition` holds; a scene that does not get there within 20 seconds
// stops the gallery.
void waitInGallery(const std::function<bool()> &condition, const char *what);

// The dev service on loopback as every domain of the program, the request layer set up against it
// and one user signed in: the request layer sends the user's token and `user()` hands out the
// user's session. It takes the process's request layer over while it lives.
class GallerySignedInService
{
public:
    GallerySignedInService(const QString &userID, std::shared_ptr<UsageAnalyticsService> analytics);

    devservice::DevService &service() { return m_service; }
    QUrl baseUrl() const { return m_service.baseUrl(); }
    const QString &userID() const { return m_userID; }
    const std::shared_ptr<UserSessionProviding> &user() const { return m_user; }

private:
    devservice::DevService m_service;
    QString m_userID;
    std::shared_ptr<UserSessionProviding> m_user;
};
