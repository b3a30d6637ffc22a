#pragma once

#include "platform/KeySynthesizer.h"

#include <chrono>
#include <memory>

// Key events posted into the X session through the XTEST extension, on a display connection of
// its own (DISPLAY). Keys go by their keysyms. A character that a key of the current layout types
// unshifted is typed on that key while no modifier is held or locked. Any other character is typed
// on a spare keycode (one the keyboard map leaves empty), remapped to its keysym for as long as it
// is needed: a client reads the map only when it handles the key event, possibly after this call
// has returned (the paste target may be busy, or be this very process). So a keycode keeps its
// character until every spare keycode has been used once since and the receiving client has
// handled the key, and the map is put back once typing has been quiet for a second and the client
// has handled every key, or when the synthesizer goes. A client tells that it has by answering a
// _NET_WM_PING sent after the keys (Qt and GTK clients do); typing blocks until it answers.
// Where no answer can come (a client without _NET_WM_PING, one that has not answered within the
// ping answer limit, this program's own windows while typing blocks them), 150 ms after the key
// stand in for it, and a client that lags further behind can still read a later character. Main
// thread, with an event loop: the answers that the map's restoring awaits arrive through it.
class XTestKeySynthesizer final : public KeySynthesizer
{
public:
    // How long a client has to answer a ping before it is taken for hung, as desktops do before
    // they call a window unresponsive. Typing and restoring then go on under the 150 ms guess.
    static constexpr std::chrono::milliseconds defaultPingAnswerLimit{5000};

    explicit XTestKeySynthesizer(std::chrono::milliseconds pingAnswerLimit = defaultPingAnswerLimit);
    ~XTestKeySynthesizer() override;
    XTestKeySynthesizer(const XTestKeySynthesizer &) = delete;
    XTestKeySynthesizer &operator=(const XTestKeySynthesizer &) = delete;

    bool isAvailable() override;
    bool postKeys(const QList<Event> &events) override;
    // Presses and releases one key per character (code point); a line break is Return, a tab Tab.
    // False, with nothing more typed, when no spare keycode exists or the server refuses an event.
    bool typeText(QStringView text) override;
    // The core keyboard's state as the server has it, whichever device pressed the keys.
    bool isModifierHeld() override;
    bool releaseHeldModifiers() override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
