#pragma once

#include <QString>

#include <memory>
#include <optional>

// A top-level window on the X server named by DISPLAY, made on a connection of its own, with the
// title, WM_CLASS and _NET_WM_PID a test gives it. Without a window manager (Xvfb) nobody else
// maintains the EWMH lists, so the window can make itself the active one. Everything it set is
// removed again when it is destroyed.
class X11TestWindow
{
public:
    struct Properties
    {
        // _NET_WM_NAME in UTF-8; absent leaves it unset.
        std::optional<QString> netTitle;
        // WM_NAME as Latin-1 text; absent leaves it unset.
        std::optional<QString> legacyTitle;
        QString instanceName;
        QString className;
        // Absent leaves _NET_WM_PID unset.
        std::optional<qint32> processIdentifier;
    };

    explicit X11TestWindow(const Properties &properties);
    ~X11TestWindow();
    X11TestWindow(const X11TestWindow &) = delete;
    X11TestWindow &operator=(const X11TestWindow &) = delete;

    bool isValid() const;
    // The X window's id.
    quint64 windowId() const;
    // Sets the root window's _NET_ACTIVE_WINDOW to this window and adds it at the top of
    // _NET_CLIENT_LIST_STACKING.
    void activate();
    // Puts the window in _NET_CLIENT_LIST_STACKING only, without activating it.
    void stack();

private:
    void appendToStacking();

    struct State;
    std::unique_ptr<State> m_state;
};
