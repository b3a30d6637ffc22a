#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QUrl>

class QNetworkAccessManager;

// Calls to the dev service as the application makes them, built here from the rules themselves
// rather than with the application's request layer.
namespace signedcalls {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Answer
{
    int status = 0;
    QJsonObject json;
    Headers headers;

    int code() const { return json.value(QStringLiteral("code")).toInt(-1); }
    QJsonObject data() const { return json.value(QStringLiteral("data")).toObject(); }
    QByteArray header(const QByteArray &name) const;
};

// The common headers with a signature over the time stamp.
Headers signedHeaders(qint64 timestamp);
Headers signedHeaders();
// The signed headers with "Authorization: Bearer <accessToken>".
Headers bearer(const QString &accessToken);
// Replaces the header (removes it for a null value).
void set(Headers &headers, const QByteArray &name, const QByteArray &value);

// Sends one request; redirects are not followed.
QCoro::Task<Answer> send(QNetworkAccessManager *manager, QByteArray method, QUrl url, Headers headers, QByteArray body);

QByteArray json(const QJsonObject &object);

} // namespace signedcalls
