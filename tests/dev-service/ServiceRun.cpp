#include "tests/dev-service/ServiceRun.h"

#include "tests/support/RunTask.h"
#include "tools/dev-service/routes/Routes.h"

using namespace signedcalls;

namespace {

// "13812345678" under the develop pair, made with `openssl enc -aes-256-cbc -base64 -A`.
const QString encryptedAccountPhone = QStringLiteral("aL5CZmhsCffPtGVblI9vyQ==");

} // namespace

Answer AccountCalls::send(const QByteArray &method, const QString &path, const Headers &headers, const QByteArray &body)
{
    return testsupport::runTask(signedcalls::send(&m_manager, method, base.resolved(QUrl(path)), headers, body));
}

Answer AccountCalls::post(const QString &path, const QJsonObject &body, const Headers &headers)
{
    return send("POST", path, headers, json(body));
}

Answer AccountCalls::call(const QString &accessToken, const QByteArray &method, const QString &path,
                          const std::optional<QJsonObject> &body)
{
    return send(method, path, bearer(accessToken), body ? json(*body) : QByteArray());
}

Answer AccountCalls::phoneLogin()
{
    return post(QStringLiteral("/userapi/v1/palvorin-login"),
                {{QStringLiteral("phone"), encryptedAccountPhone},
                 {QStringLiteral("code"), 12345},
                 {QStringLiteral("device_id"), QStringLiteral("d")},
                 {QStringLiteral("source_id"), QStringLiteral("palvorin")}});
}

Answer AccountCalls::profile(const QString &accessToken)
{
    return post(QStringLiteral("/userapi/v1/user-profile"),
                {{QStringLiteral("device_id"), QStringLiteral("d")}, {QStringLiteral("source_id"), QStringLiteral("palvorin")}},
                bearer(accessToken));
}

Answer AccountCalls::refresh(const QString &refreshToken)
{
    return post(QStringLiteral("/userapi/v1/refresh"),
                {{QStringLiteral("refresh_token"), QStringLiteral("Bearer ") + refreshToken}});
}

ServiceRun::ServiceRun(const QString &folder)
{
    devservice::installRoutes(m_service);
    m_service.keepAccountsIn(folder);
}

bool ServiceRun::listen()
{
    const bool listening = m_service.listen() != 0;
    base = m_service.baseUrl();
    return listening;
}
