#pragma once

#include "platform/ScreenLayout.h"

#include <list>

// Displays and a pointer as a test sets them; the test announces changes and desktop switches.
class FakeScreenLayout final : public ScreenLayout
{
public:
    // One 1440 x 900 display at the origin, its bottom 70 pixels taken by a dock.
    FakeScreenLayout();

    QList<ScreenInfo> screens() const override { return displays; }
    QPoint pointerLocation() const override { return pointer; }
    QMargins frameMargins(QWindow &) override { return frame; }
    std::unique_ptr<Observation> observeScreenChanges(std::function<void()> handler) override;
    std::unique_ptr<Observation> observeDesktopSwitches(std::function<void()> handler) override;

    // Calls the handlers that observe the screens or the desktop switches.
    void announceScreenChange();
    void announceDesktopSwitch();
    int observerCount() const { return int(m_screenHandlers->size() + m_desktopHandlers->size()); }

    QList<ScreenInfo> displays;
    QPoint pointer;
    // No window manager's frame unless a test sets one.
    QMargins frame;

private:
    using Handlers = std::list<std::function<void()>>;
    static std::unique_ptr<Observation> observe(const std::shared_ptr<Handlers> &handlers, std::function<void()> handler);
    static void announce(const Handlers &handlers);

    // Shared with the observations, which may outlive the fake.
    std::shared_ptr<Handlers> m_screenHandlers = std::make_shared<Handlers>();
    std::shared_ptr<Handlers> m_desktopHandlers = std::make_shared<Handlers>();
};
