#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace devservice {

// One HTTP request as the dev service received it.
struct DevRequest
{
    QByteArray method; // upper case: "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // as sent
    QByteArray body;
    QHash<QString, QString> pathParameters; // the ":name" segments of the matched route

    // The value of the first header of that name, compared without case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
};

} // namespace devservice
