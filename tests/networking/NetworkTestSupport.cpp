#include "NetworkTestSupport.h"

#include <QJsonDocument>

void NetworkTest::SetUp()
{
    DevServiceTest::SetUp();
    OrvNetworkManager::reset();
    OrvDomainManager::resetSharedForTesting();
    OrvTokenRefreshManager::resetSharedForTesting();
    OrvDomainManager::shared().configure({{OrvEnvironment::production(), {{"api", baseUrl()}}}});
}

void NetworkTest::TearDown()
{
    // What the case left in flight ends here, cancelled, instead of reaching the next case.
    OrvNetworkManager::finishAllSessions();
    OrvTokenRefreshManager::resetSharedForTesting();
    // Replies and sessions released by the test are deleted before the service goes.
    testsupport::flushPostedEvents();
    DevServiceTest::TearDown();
}

void NetworkTest::configure(const std::function<void(OrvNetworkConfiguration::Builder &)> &fill)
{
    OrvNetworkConfiguration::Builder builder;
    if (fill)
        fill(builder);
    OrvNetworkManager::configure(builder.build());
}

QString NetworkTest::baseUrl() const
{
    return url(QString()).toString(QUrl::StripTrailingSlash);
}

Echo Echo::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    return {object.value(QStringLiteral("method")).toString(),   object.value(QStringLiteral("path")).toString(),
            object.value(QStringLiteral("rawQuery")).toString(), object.value(QStringLiteral("query")).toObject(),
            object.value(QStringLiteral("headers")).toObject(),  object.value(QStringLiteral("body")).toString()};
}

QJsonObject Echo::bodyJson() const
{
    return QJsonDocument::fromJson(body.toUtf8()).object();
}
