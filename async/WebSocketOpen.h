#pragma once

#include "async/CancellationToken.h"
#include "async/detail/ResumeLatch.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QPointer>
#include <QWebSocket>

namespace async {

// Opens `socket` with `request` and waits until it is connected (true) or has failed or closed
// (false). Cancelling the token aborts the socket and throws CancelledError or TimeoutError.
// The wait ends from the event loop, after the signal: the caller may delete the socket then.
// Header-only so that this library need not link Qt WebSockets; the caller does.
inline QCoro::Task<bool> openWebSocket(QWebSocket *socket, QNetworkRequest request, CancellationToken token = {})
{
    token.throwIfCancelled();
    QPointer<QWebSocket> guarded(socket);
    detail::ResumeLatch latch;
    // Never inside the socket's own signals: the caller may delete it once the wait is over.
    const auto resume = [&latch] { latch.openLater(); };
    const QMetaObject::Connection connections[] = {
        QObject::connect(socket, &QWebSocket::connected, resume),
        QObject::connect(socket, &QWebSocket::disconnected, resume),
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), resume),
        QObject::connect(socket, &QObject::destroyed, resume),
    };
    const auto registration = token.onCancel([guarded, &latch] {
        if (guarded)
            guarded->abort();
        latch.openLater();
    });
    socket->open(request);
    co_await latch.wait();
    for (const auto &connection : connections)
        QObject::disconnect(connection);
    token.throwIfCancelled();
    co_return guarded && guarded->state() == QAbstractSocket::ConnectedState;
}

} // namespace async
