#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

// Where and how to upload one object, as the presign call handed it out: the method and the
// absolute storage URL to send the bytes to, the only headers to send with them, the object's
// path in storage (to quote to the service later) and when the URL stops working.
struct StorageUploadCredentials
{
    QString method;
    QUrl url;
    QMap<QString, QString> headers;
    QString objectPath;
    QDateTime expireAt;
};
