#pragma once

#include "account/UserAuthService.h"
#include "tests/services/RequestLayerFixture.h"

#include <QJsonObject>

// The request layer against the dev service, and a UserAuthService on it with the develop cipher
// pair and a source id of its own (so that a test sees which calls send it).
class UserAuthServiceTest : public RequestLayerTest
{
protected:
    static inline const QString sourceID = QStringLiteral("test-source");
    static inline const QString deviceID = QStringLiteral("device-1");

    void SetUp() override;

    // The requests the dev service received on the path.
    qsizetype received(const QString &path);
    // The body of the last request on the path (empty when none came).
    QJsonObject lastBody(const QString &path);
    QByteArray lastHeader(const QString &path, QByteArrayView name);

    // Signs the test session in at the dev service; its access token is what the common
    // "Authorization" header carries.
    void signInSession(const QString &userID = QStringLiteral("user-1"));

    std::shared_ptr<UserAuthService> auth;
};
