#include "tests/app/AppShellFixture.h"
#include "tests/support/WaitLimit.h"
#include "tests/support/desktop/WindowManager.h"

#include "account/UserAuthManager.h"
#include "onboarding/OnboardingManager.h"
#include "platform/linux/QtScreenLayout.h"
#include "ui/dashboard/SidebarNavButton.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"
#include "ui/shell/SettingsHostView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, ...) clash with Qt's names: it comes after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>

namespace {

// Where the window manager put the frame around `window`: the window's ancestor that is a child
// of the root window. None while the window is not managed.
std::optional<QRect> frameOnScreen(Display *display, Window window)
{
    Window frame = window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        frame = parent;
    }
    if (frame == window)
        return std::nullopt;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    return QRect(x, y, int(width + 2 * border), int(height + 2 * border));
}

// The buttons shown in `window` that lie, partly or wholly, outside it where no scroll area can
// bring them in: a button within a scroll area is in reach when the scroll area lies inside.
QStringList unreachableButtons(const QWidget &window)
{
    QStringList unreachable;
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&window))
            continue;
        const QWidget *mustFit = button;
        for (const QWidget *ancestor = button->parentWidget(); ancestor != &window; ancestor = ancestor->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea *>(ancestor))
                mustFit = ancestor;
        }
        const QRect placed(mustFit->mapTo(&window, QPoint(0, 0)), mustFit->size());
        if (!window.rect().contains(placed))
            unreachable.append(QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 in %7x%8")
                                   .arg(QString::fromLatin1(button->metaObject()->className()), button->text())
                                   .arg(placed.x())
                                   .arg(placed.y())
                                   .arg(placed.width())
                                   .arg(placed.height())
                                   .arg(window.width())
                                   .arg(window.height()));
    }
    return unreachable;
}

// A panel along the screen's bottom edge that keeps `height` pixels for itself, as desktops have:
// the window manager leaves it out of the work area.
class BottomPanel
{
public:
    explicit BottomPanel(int height)
        : m_display(XOpenDisplay(nullptr))
    {
        const int screen = DefaultScreen(m_display);
        const int width = DisplayWidth(m_display, screen);
        const int bottom = DisplayHeight(m_display, screen) - height;
        m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, bottom, width, height, 0, 0, 0);
        const Atom dock = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&dock), 1);
        // left, right, top, bottom, then the start and end of each along its edge.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~BottomPanel() { XCloseDisplay(m_display); }
    BottomPanel(const BottomPanel &) = delete;
    BottomPanel &operator=(const BottomPanel &) = delete;

private:
    Display *m_display;
    Window m_window = 0;
};

struct ScreenCase
{
    const char *name;
    int panelHeight; // 0: no panel
};

// The application delegate's windows on a 1366 x 768 screen (the test program runs on an X server
// of its own with that screen) under a window manager that draws frames.
class SmallScreenTest
    : public AppShellTest
    , public testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        platform->screenLayout = std::make_unique<QtScreenLayout>();
        m_windowManager.emplace();
        ASSERT_TRUE(m_windowManager->waitUntilRunning()) << "the window manager did not start";
        const int panelHeight = GetParam().panelHeight;
        if (panelHeight > 0)
            m_panel.emplace(panelHeight);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::primaryScreen()->availableGeometry() == QRect(0, 0, 1366, 768 - panelHeight); },
            testsupport::waitLimitMs))
            << "the work area did not leave the panel out";
    }

    void TearDown() override
    {
        AppShellTest::TearDown();
        m_panel.reset();
        m_windowManager.reset();
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Waits until `window` shows under the window manager; then its frame lies inside the work
    // area and every button in it is within reach.
    void expectFitsOnScreen(QWidget *window)
    {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testsupport::waitLimitMs));
        std::optional<QRect> frame;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = frameOnScreen(m_display, window->winId())).has_value(); },
                                    testsupport::waitLimitMs))
            << "the window manager did not frame the window";
        const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(workArea.contains(*frame)) << "frame " << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                               << frame->height() << " outside the work area of height " << workArea.height();
        EXPECT_GT(frame->height(), window->height()) << "the frame has a title bar";
        // The layouts below the window follow its size a few event loop passes later.
        QStringList unreachable;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (unreachable = unreachableButtons(*window)).isEmpty(); }, testsupport::waitLimitMs))
            << unreachable.join(QStringLiteral(", ")).toStdString();
    }

private:
    Display *m_display = nullptr;
    std::optional<WindowManager> m_windowManager;
    std::optional<BottomPanel> m_panel;
};

SettingsHostView::Content hostContent(AppDelegate &delegate)
{
    return delegate.settingsWindow()->findChild<SettingsHostView *>()->content();
}

// Signed out, the sign-in gate; signed in, onboarding in its own window; then the dashboard, on
// the onboarding window's place, with the help entry at the bottom of its sidebar.
TEST_P(SmallScreenTest, EveryWindowFitsWithItsFrame)
{
    launch();
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    ASSERT_EQ(hostContent(delegate()), SettingsHostView::Content::SignInGate);
    expectFitsOnScreen(delegate().settingsWindow());

    ASSERT_TRUE(signIn());
    delegate().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return delegate().onboardingWindow() && delegate().onboardingWindow()->isVisible(); }));
    expectFitsOnScreen(delegate().onboardingWindow());

    OnboardingManager::markOnboardingCompleted(app().authManager->currentSession()->userID, *app().defaults);
    delegate().closeOnboardingWindow();
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    ASSERT_EQ(hostContent(delegate()), SettingsHostView::Content::Dashboard);
    expectFitsOnScreen(delegate().settingsWindow());
    const QList<SidebarNavButton *> entries = delegate().settingsWindow()->findChildren<SidebarNavButton *>();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const SidebarNavButton *entry) {
        return entry->route() == SidebarRoute::help && entry->isVisible();
    }));
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenTest, testing::Values(ScreenCase{"WholeScreen", 0}, ScreenCase{"BelowAPanel", 32}),
                         [](const testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.name); });

} // namespace
