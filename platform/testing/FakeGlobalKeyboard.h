#pragma once

#include "platform/GlobalKeyboard.h"

#include <QHash>
#include <QList>
#include <QPair>

// The session's keyboard as a test drives it: registrations answer with the status the test
// set, and `send` hands an event to the listeners as the desktop would. Listeners can be counted
// while they exist.
class FakeGlobalKeyboard final : public GlobalKeyboard
{
    Q_OBJECT

public:
    enum class Road {
        Listen,
        Intercept,
        GlobalMonitor,
        LocalMonitor
    };

    struct Registration
    {
        quint32 keyCode = 0;
        quint32 modifierMask = 0;
        friend bool operator==(const Registration &, const Registration &) = default;
    };

    using GlobalKeyboard::GlobalKeyboard;
    ~FakeGlobalKeyboard() override;

    bool isTrusted() const override { return trusted; }
    qint32 registerShortcut(quint32 id, quint32 keyCode, quint32 modifierMask) override;
    void unregisterShortcut(quint32 id) override { registrations.remove(id); }
    std::unique_ptr<KeyEventSubscription> listen(KeyEvent::Types types, Observer observer) override;
    std::unique_ptr<KeyEventSubscription> intercept(KeyEvent::Types types, Interceptor interceptor) override;
    std::unique_ptr<KeyEventSubscription> monitorGlobally(KeyEvent::Types types, Observer observer) override;
    std::unique_ptr<KeyEventSubscription> monitorLocally(KeyEvent::Types types, Observer observer) override;
    quint32 liveModifierFlags() const override { return liveFlags; }
    // The Qt key code as the key code, without modifier flags; never absent.
    std::optional<KeyEvent> keyEventOf(const QKeyEvent &event) const override;

    // Hands the event to every listener of `road` that wants its type, in the order they were
    // added. For Intercept, true when a listener consumed it.
    bool send(Road road, const KeyEvent &event);
    int listenerCount(Road road) const;

    bool trusted = true;
    // Whether intercept() gives a subscription.
    bool canIntercept = true;
    // Whether listen() gives a subscription (when trusted).
    bool canListen = true;
    quint32 liveFlags = 0;
    // The status a registration of this key and mask answers; success when not listed.
    QHash<QPair<quint32, quint32>, qint32> registrationStatus;
    QHash<quint32, Registration> registrations;

private:
    class Subscription;
    struct Listener
    {
        quint64 serial = 0;
        Road road = Road::Listen;
        KeyEvent::Types types;
        Interceptor handler;
    };

    std::unique_ptr<KeyEventSubscription> add(Road road, KeyEvent::Types types, Interceptor handler);
    void remove(quint64 serial);

    QList<Listener> m_listeners;
    quint64 m_nextSerial = 1;
};
