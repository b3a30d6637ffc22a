#include "tests/account/UserAuthServiceFixture.h"

void UserAuthServiceTest::SetUp()
{
    RequestLayerTest::SetUp();
    const AppConfiguration configuration = this->configuration();
    auth = std::make_shared<UserAuthService>(sourceID, RodaLogger(QStringLiteral("auth.api")),
                                             UserAuthService::PhoneCryptoConfiguration::current(configuration),
                                             UserAuthService::googleRedirectURI(configuration.googleClientID));
}

qsizetype UserAuthServiceTest::received(const QString &path)
{
    return service().receivedRequests(path).size();
}

QJsonObject UserAuthServiceTest::lastBody(const QString &path)
{
    const QList<devservice::DevRequest> requests = service().receivedRequests(path);
    return requests.isEmpty() ? QJsonObject() : requests.last().jsonBody();
}

QByteArray UserAuthServiceTest::lastHeader(const QString &path, QByteArrayView name)
{
    const QList<devservice::DevRequest> requests = service().receivedRequests(path);
    return requests.isEmpty() ? QByteArray() : requests.last().header(name);
}

void UserAuthServiceTest::signInSession(const QString &userID)
{
    session->signIn(service().state(), userID);
}
