#pragma once

#include <QObject>

#include <functional>
#include <memory>

class GlobalKeyboard;
class KeyEventSubscription;
struct KeyEvent;

// Watches whether the Fn key (Right Ctrl on this desktop) is held, in this program and in others,
// and reports each change of that state to a handler, one event-loop turn after the key event.
// Main thread.
class QuorvaneFnMonitor final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(bool pressed)>;

    // `keyboard` outlives the monitor.
    explicit QuorvaneFnMonitor(GlobalKeyboard &keyboard, QObject *parent = nullptr);
    ~QuorvaneFnMonitor() override;

    // Reports to `handler` from now on; the key is watched once, however often this is called.
    void start(Handler handler);
    // Stops watching, reports a release once to the handler of this moment and forgets it.
    void stop();

    bool isPressed() const { return m_isPressed; }
    bool isWatching() const { return m_globalMonitor || m_localMonitor; }

private:
    void handle(const KeyEvent &event);
    void report(bool pressed);

    GlobalKeyboard &m_keyboard;
    std::unique_ptr<KeyEventSubscription> m_globalMonitor;
    std::unique_ptr<KeyEventSubscription> m_localMonitor;
    Handler m_handler;
    bool m_isPressed = false;
};
