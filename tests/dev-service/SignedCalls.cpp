#include "tests/dev-service/SignedCalls.h"

#include "async/ReplyWait.h"

#include "tools/dev-service/DevServiceState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <memory>

namespace signedcalls {

QByteArray Answer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Headers signedHeaders(qint64 timestamp)
{
    const QByteArray time = QByteArray::number(timestamp);
    const QByteArray sign = QCryptographicHash::hash("991516&" + time + '&' + devservice::DevServiceState::defaultAppSecret,
                                                     QCryptographicHash::Md5)
                                .toHex();
    return {{"User-Agent", "vendral_app/1.0"},
            {"Accept", "application/json"},
            {"content-type", "application/json"},
            {"X-Request-ID", QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toLatin1()},
            {"X-Auth-Appid", "991516"},
            {"X-Auth-TimeStamp", time},
            {"X-Auth-Sign", sign},
            {"X-TM", "mac"},
            {"X-Version", "0.0.9"},
            {"Accept-Language", "zh-CN"}};
}

Headers signedHeaders()
{
    return signedHeaders(QDateTime::currentSecsSinceEpoch());
}

Headers bearer(const QString &accessToken)
{
    Headers headers = signedHeaders();
    set(headers, "Authorization", "Bearer " + accessToken.toUtf8());
    return headers;
}

void set(Headers &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&name](const auto &header) { return header.first == name; });
    if (!value.isNull())
        headers.append({name, value});
}

QCoro::Task<Answer> send(QNetworkAccessManager *manager, QByteArray method, QUrl url, Headers headers, QByteArray body)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(manager->sendCustomRequest(request, method, body));
    co_await async::waitForReply(reply.get());
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     QJsonDocument::fromJson(reply->readAll()).object(), reply->rawHeaderPairs()};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace signedcalls
