#pragma once

#include <QList>
#include <QProcess>

struct _XDisplay;

// A window manager (openbox) on the shared X server, which gives a newly shown window the focus
// as desktops do; bare Xvfb has none. The other tests expect no window manager: once it has gone,
// the root window's properties it left behind (its check window, the active window, the work
// area) go too.
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // Waits until it manages a window of ours: it announces itself before it has taken over the
    // windows, and a window shown in between would be left unmanaged.
    [[nodiscard]] bool waitUntilRunning();

private:
    // Maps a probe window; whether the window manager takes it on within `waitMs`.
    bool manages(int waitMs);
    QList<unsigned long> rootPropertyNames() const;

    _XDisplay *m_display;
    QList<unsigned long> m_rootPropertiesBefore;
    QProcess m_process;
};
