#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

namespace devservice {

// What the dev service answers to one request: a status, headers and a body, possibly after a
// delay, or no answer at all (the connection is dropped).
struct DevResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool dropConnection = false;

    // The service's envelope {code, msg, message, data, time, trace}.
    static DevResponse envelope(const QJsonValue &data = QJsonObject(), int code = 0,
                                const QString &message = QStringLiteral("success"));
    // An envelope that carries a business error code and no data.
    static DevResponse businessError(int code, const QString &message, int status = 200);
    // The business error of a request whose parameters the service cannot use.
    static DevResponse badRequest(const QString &message);
    static constexpr int badRequestCode = 400;
    static DevResponse json(const QJsonValue &value, int status = 200);
    static DevResponse raw(QByteArray body, QByteArray contentType, int status = 200);
    // Closes the connection without answering.
    static DevResponse drop();

    DevResponse &withDelay(std::chrono::milliseconds value);
    DevResponse &withHeader(QByteArray name, QByteArray value);
};

} // namespace devservice
