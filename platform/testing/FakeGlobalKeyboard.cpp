#include "platform/testing/FakeGlobalKeyboard.h"

#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

class FakeGlobalKeyboard::Subscription final : public KeyEventSubscription
{
public:
    Subscription(FakeGlobalKeyboard *keyboard, quint64 serial)
        : m_keyboard(keyboard)
        , m_serial(serial)
    {
    }
    ~Subscription() override
    {
        if (m_keyboard)
            m_keyboard->remove(m_serial);
    }

private:
    QPointer<FakeGlobalKeyboard> m_keyboard;
    quint64 m_serial;
};

FakeGlobalKeyboard::~FakeGlobalKeyboard() = default;

qint32 FakeGlobalKeyboard::registerShortcut(quint32 id, quint32 keyCode, quint32 modifierMask)
{
    const qint32 status = registrationStatus.value({keyCode, modifierMask}, successStatus);
    if (status == successStatus)
        registrations.insert(id, {keyCode, modifierMask});
    return status;
}

std::unique_ptr<KeyEventSubscription> FakeGlobalKeyboard::listen(KeyEvent::Types types, Observer observer)
{
    if (!trusted || !canListen)
        return nullptr;
    return add(Road::Listen, types, [observer](const KeyEvent &event) {
        observer(event);
        return false;
    });
}

std::unique_ptr<KeyEventSubscription> FakeGlobalKeyboard::intercept(KeyEvent::Types types, Interceptor interceptor)
{
    if (!trusted || !canIntercept)
        return nullptr;
    return add(Road::Intercept, types, std::move(interceptor));
}

std::unique_ptr<KeyEventSubscription> FakeGlobalKeyboard::monitorGlobally(KeyEvent::Types types, Observer observer)
{
    return add(Road::GlobalMonitor, types, [observer](const KeyEvent &event) {
        observer(event);
        return false;
    });
}

std::unique_ptr<KeyEventSubscription> FakeGlobalKeyboard::monitorLocally(KeyEvent::Types types, Observer observer)
{
    return add(Road::LocalMonitor, types, [observer](const KeyEvent &event) {
        observer(event);
        return false;
    });
}

std::optional<KeyEvent> FakeGlobalKeyboard::keyEventOf(const QKeyEvent &event) const
{
    KeyEvent keyEvent;
    keyEvent.type = event.type() == QEvent::KeyRelease ? KeyEvent::Type::KeyUp : KeyEvent::Type::KeyDown;
    keyEvent.keyCode = quint16(event.key());
    keyEvent.timestamp = double(event.timestamp()) / 1000.0;
    keyEvent.isAutoRepeat = event.isAutoRepeat();
    return keyEvent;
}

bool FakeGlobalKeyboard::send(Road road, const KeyEvent &event)
{
    // A handler may add or remove listeners; walk a copy and skip those removed meanwhile.
    const QList<Listener> listeners = m_listeners;
    bool consumed = false;
    for (const Listener &listener : listeners) {
        const bool stillThere = std::any_of(m_listeners.cbegin(), m_listeners.cend(),
                                            [&](const Listener &l) { return l.serial == listener.serial; });
        if (!stillThere || listener.road != road || !listener.types.testFlag(event.type))
            continue;
        consumed = listener.handler(event) || consumed;
    }
    return consumed;
}

int FakeGlobalKeyboard::listenerCount(Road road) const
{
    return int(std::count_if(m_listeners.cbegin(), m_listeners.cend(),
                             [road](const Listener &listener) { return listener.road == road; }));
}

std::unique_ptr<KeyEventSubscription> FakeGlobalKeyboard::add(Road road, KeyEvent::Types types, Interceptor handler)
{
    const quint64 serial = m_nextSerial++;
    m_listeners.append({serial, road, types, std::move(handler)});
    return std::make_unique<Subscription>(this, serial);
}

void FakeGlobalKeyboard::remove(quint64 serial)
{
    m_listeners.removeIf([serial](const Listener &listener) { return listener.serial == serial; });
}

#include "moc_FakeGlobalKeyboard.cpp"
