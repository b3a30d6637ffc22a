#pragma once

#include "tests/dev-service/SignedCalls.h"
#include "tools/dev-service/DevService.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <optional>

// The calls of a program to a dev service at `base`, over its socket.
class AccountCalls
{
public:
    QUrl base;

    signedcalls::Answer post(const QString &path, const QJsonObject &body,
                             const signedcalls::Headers &headers = signedcalls::signedHeaders());
    // A call of the signed-in user whose access token is given; a GET or DELETE goes without a body.
    signedcalls::Answer call(const QString &accessToken, const QByteArray &method, const QString &path,
                             const std::optional<QJsonObject> &body = std::nullopt);
    signedcalls::Answer phoneLogin();
    signedcalls::Answer profile(const QString &accessToken);
    signedcalls::Answer refresh(const QString &refreshToken);

private:
    signedcalls::Answer send(const QByteArray &method, const QString &path, const signedcalls::Headers &headers,
                             const QByteArray &body);

    QNetworkAccessManager m_manager;
};

// One run of the dev service in this process that keeps its accounts in the test's folder, as
// the program vendral-dev-service does in its data folder.
class ServiceRun : public AccountCalls
{
public:
    explicit ServiceRun(const QString &folder);

    bool listen();
    devservice::DevService &service() { return m_service; }

private:
    devservice::DevService m_service;
};
