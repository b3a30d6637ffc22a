#pragma once

#include "async/CancellationToken.h"
#include "async/detail/ResumeLatch.h"

#include <QCoroTask>
#include <QPointer>
#include <QWebSocket>

namespace async {

// Sends one ping on the open `socket` and waits for its pong (true), or for the socket to close
// or fail first (false). Cancelling the token aborts the socket and throws CancelledError or
// TimeoutError. The wait ends from the event loop, after the signal: the caller may delete the
// socket then. Header-only so that this library need not link Qt WebSockets; the caller does.
inline QCoro::Task<bool> pingWebSocket(QWebSocket *socket, CancellationToken token = {})
{
    token.throwIfCancelled();
    QPointer<QWebSocket> guarded(socket);
    if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
        co_return false;
    detail::ResumeLatch latch;
    bool answered = false;
    // Never inside the socket's own signals: the caller may delete it once the wait is over.
    const auto resume = [&latch] { latch.openLater(); };
    const QMetaObject::Connection connections[] = {
        QObject::connect(socket, &QWebSocket::pong,
                         [&answered, resume] {
                             answered = true;
                             resume();
                         }),
        QObject::connect(socket, &QWebSocket::disconnected, resume),
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), resume),
        QObject::connect(socket, &QObject::destroyed, resume),
    };
    const auto registration = token.onCancel([guarded, &latch] {
        if (guarded)
            guarded->abort();
        latch.openLater();
    });
    socket->ping();
    co_await latch.wait();
    for (const auto &connection : connections)
        QObject::disconnect(connection);
    token.throwIfCancelled();
    co_return answered;
}

} // namespace async
