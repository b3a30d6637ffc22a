#pragma once

#include <QMetaObject>
#include <QObject>

// Hands `handler` a published value the way a subscription delivers it: the current value on the
// event loop's next pass, then every value `signal` announces, each queued. Nothing is delivered
// once `receiver` is gone.
template<typename Sender, typename Signal, typename Value, typename Handler>
QMetaObject::Connection observePublished(Sender *sender, Signal signal, Value current, QObject *receiver, Handler handler)
{
    QMetaObject::invokeMethod(
        receiver, [handler, current] { handler(current); }, Qt::QueuedConnection);
    return QObject::connect(sender, signal, receiver, handler, Qt::QueuedConnection);
}
