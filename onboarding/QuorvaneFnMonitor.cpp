#include "onboarding/QuorvaneFnMonitor.h"

#include "core/HotkeyDescriptor.h"
#include "platform/GlobalKeyboard.h"

#include <QPointer>
#include <QTimer>

QuorvaneFnMonitor::QuorvaneFnMonitor(GlobalKeyboard &keyboard, QObject *parent)
    : QObject(parent)
    , m_keyboard(keyboard)
{
}

QuorvaneFnMonitor::~QuorvaneFnMonitor() = default;

void QuorvaneFnMonitor::start(Handler handler)
{
    m_handler = std::move(handler);
    if (isWatching())
        return;
    const auto observer = [self = QPointer(this)](const KeyEvent &event) {
        if (self)
            self->handle(event);
    };
    m_globalMonitor = m_keyboard.monitorGlobally(KeyEvent::Type::FlagsChanged, observer);
    m_localMonitor = m_keyboard.monitorLocally(KeyEvent::Type::FlagsChanged, observer);
}

void QuorvaneFnMonitor::stop()
{
    m_globalMonitor.reset();
    m_localMonitor.reset();
    m_isPressed = false;
    if (Handler handler = std::exchange(m_handler, nullptr))
        QTimer::singleShot(0, this, [handler] { handler(false); });
}

void QuorvaneFnMonitor::handle(const KeyEvent &event)
{
    bool pressed = false;
    if (event.modifierFlags & HotkeyDescriptor::eventFnFlag) {
        if (m_isPressed)
            return;
        pressed = true;
    } else {
        // Another modifier changed: whether Fn is still down is the keyboard's to say.
        pressed = (m_keyboard.liveModifierFlags() & HotkeyDescriptor::eventFnFlag) != 0;
        if (pressed == m_isPressed)
            return;
    }
    m_isPressed = pressed;
    report(pressed);
}

void QuorvaneFnMonitor::report(bool pressed)
{
    // The handler of the moment the change is delivered, not of the key event.
    QTimer::singleShot(0, this, [this, pressed] {
        if (m_handler)
            m_handler(pressed);
    });
}

#include "moc_QuorvaneFnMonitor.cpp"
