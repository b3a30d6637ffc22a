#pragma once

#include "core/HotkeyDescriptor.h"
#include "input/hotkeys/HotkeyManager.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "tests/input/ManualHotkeyScheduler.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

// A hotkey manager on a fake keyboard and a hand-driven clock. Every callback is written into
// `events` ("down", "up", "double tap", "hands-free", "persona <index>") when it runs.
struct HotkeyFixture : ::testing::Test
{
    using Road = FakeGlobalKeyboard::Road;
    static constexpr quint32 fn = HotkeyDescriptor::eventFnFlag;
    static constexpr quint32 command = HotkeyDescriptor::eventCommandFlag;
    static constexpr quint32 option = HotkeyDescriptor::eventOptionFlag;
    static constexpr quint32 shift = HotkeyDescriptor::eventShiftFlag;
    static constexpr quint16 fnKeyCode = 63;
    static constexpr quint16 spaceKeyCode = 49;
    static constexpr quint16 aKeyCode = 0;

    HotkeyFixture() { createManager(); }

    void createManager()
    {
        manager = std::make_unique<HotkeyManager>(keyboard, inputSources, RodaLogger(QStringLiteral("hotkey")), clock);
        manager->onKeyDown = [this] { events.append(QStringLiteral("down")); };
        manager->onKeyUp = [this] { events.append(QStringLiteral("up")); };
        manager->onFnDoubleTap = [this] { events.append(QStringLiteral("double tap")); };
        manager->onHandsFreeShortcut = [this] { events.append(QStringLiteral("hands-free")); };
        manager->onPersonaShortcut = [this](int index) { events.append(QStringLiteral("persona %1").arg(index)); };
        clock->runDue();
    }

    // Moves the clock on and runs what fell due; the callbacks posted by that work run too.
    void advance(double seconds) { clock->advance(seconds); }

    void send(Road road, KeyEvent::Type type, quint16 keyCode, quint32 flags, bool autoRepeat = false)
    {
        KeyEvent event;
        event.type = type;
        event.keyCode = keyCode;
        event.modifierFlags = flags;
        event.timestamp = clock->now();
        event.isAutoRepeat = autoRepeat;
        keyboard.send(road, event);
        clock->runDue();
    }

    // A modifier key going down or up: the live state follows, then the event is seen.
    void modifier(quint16 keyCode, quint32 flag, bool down, Road road = Road::GlobalMonitor)
    {
        keyboard.liveFlags = down ? keyboard.liveFlags | flag : keyboard.liveFlags & ~flag;
        send(road, KeyEvent::Type::FlagsChanged, keyCode, keyboard.liveFlags);
    }
    void fnDown() { modifier(fnKeyCode, fn, true); }
    void fnUp() { modifier(fnKeyCode, fn, false); }
    // Fn down for `seconds`, then up; the release is confirmed 0.02 s later, within `after`.
    void fnTap(double seconds, double after = 0.05)
    {
        fnDown();
        advance(seconds);
        fnUp();
        advance(after);
    }
    void keyDown(quint16 keyCode, bool autoRepeat = false, Road road = Road::GlobalMonitor)
    {
        send(road, KeyEvent::Type::KeyDown, keyCode, keyboard.liveFlags, autoRepeat);
    }

    // A registered shortcut going down or up.
    void press(quint32 id)
    {
        Q_EMIT keyboard.shortcutPressed(id);
        clock->runDue();
    }
    void release(quint32 id)
    {
        Q_EMIT keyboard.shortcutReleased(id);
        clock->runDue();
    }
    // An event offered to the intercepting listeners; true when one consumed it.
    bool intercepted(KeyEvent::Type type, quint16 keyCode, quint32 flags, bool autoRepeat = false)
    {
        KeyEvent event;
        event.type = type;
        event.keyCode = keyCode;
        event.modifierFlags = flags;
        event.isAutoRepeat = autoRepeat;
        const bool consumed = keyboard.send(Road::Intercept, event);
        clock->runDue();
        return consumed;
    }

    QStringList takeEvents() { return std::exchange(events, {}); }

    // The manager's log lines in `capture`, without the source location that starts each one.
    static QStringList messagesOf(const LogCapture &capture)
    {
        QStringList messages;
        for (const QString &line : capture.messages(QStringLiteral("com.kesto.agent.hotkey")))
            messages.append(line.mid(line.indexOf(QStringLiteral("] ")) + 2));
        return messages;
    }
    QStringList logged() const { return messagesOf(log); }

    LogCapture log;
    FakeGlobalKeyboard keyboard;
    FakeKeyboardInputSources inputSources;
    std::shared_ptr<ManualHotkeyScheduler> clock = std::make_shared<ManualHotkeyScheduler>();
    std::unique_ptr<HotkeyManager> manager;
    QStringList events;
};
