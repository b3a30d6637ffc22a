#include "tests/app/AppShellFixture.h"
#include "tests/support/WaitLimit.h"

#include "app/AppTermination.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/VozoZovurido.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/StatusItemController.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, ...) clash with Qt's names: it comes after Qt.
#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// A system tray on the display, as a desktop's panel holds one: it owns the tray selection of the
// default screen, which is how a program finds the tray. It leaves the icons' requests to dock
// unanswered, so an icon stays in a small window of its own, which takes the clicks all the same.
class SystemTray
{
public:
    SystemTray()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        const int screen = DefaultScreen(m_display);
        m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, 1, 1, 0, 0, 0);
        m_selection = XInternAtom(m_display, ("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)).constData(), False);
        XSetSelectionOwner(m_display, m_selection, m_window, CurrentTime);
        XSync(m_display, False);
    }
    // Its window, and with it the selection, goes with the connection.
    ~SystemTray()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    SystemTray(const SystemTray &) = delete;
    SystemTray &operator=(const SystemTray &) = delete;

    bool isRunning() const { return m_display && XGetSelectionOwner(m_display, m_selection) == m_window; }

private:
    Display *m_display;
    Window m_window = 0;
    Atom m_selection = 0;
};

// The window in which Qt shows the tray icon that the tray has not taken in.
QWidget *trayIconWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto icon = std::find_if(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->isVisible() && window->inherits("QSystemTrayIconSys");
    });
    return icon == windows.cend() ? nullptr : *icon;
}

QAction *actionTitled(const QMenu &menu, const QString &title)
{
    const QList<QAction *> actions = menu.actions();
    const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                    [&](const QAction *action) { return action->text() == title; });
    return found == actions.cend() ? nullptr : *found;
}

// The application delegate's tray item on a desktop with a tray (the test program runs on an X
// server of its own), driven with the mouse as the user does.
class TrayMenuTest : public AppShellTest
{
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        m_tray.emplace();
        ASSERT_TRUE(m_tray->isRunning()) << "the tray did not take its selection";
    }

    void TearDown() override
    {
        AppShellTest::TearDown();
        m_tray.reset();
    }

    // Clicks the tray icon and waits for its menu to show.
    QMenu *popUpMenu()
    {
        QWidget *icon = nullptr;
        if (!waitFor([&] { return (icon = trayIconWindow()) != nullptr; }))
            return nullptr;
        QTest::mouseClick(icon, Qt::LeftButton);
        QMenu *menu = delegate().statusItemController()->statusMenu();
        return QTest::qWaitForWindowExposed(menu, testsupport::waitLimitMs) ? menu : nullptr;
    }

private:
    std::optional<SystemTray> m_tray;
};

// Each entry of the menu does its work once the click that chose it has been handled to its end
// in the menu: neither the menu nor the tray item goes inside that click, not even when the work
// is to quit, which takes the tray item and its menu away.
TEST_F(TrayMenuTest, EachEntryActsOnceItsClickIsOver)
{
    launch();
    ASSERT_TRUE(delegate().statusItemController()->isAvailable());
    // As the program does: termination requests are carried out by the quitting sequence.
    AppTermination termination(delegate());
    QSignalSpy ended(&termination, &AppTermination::finished);
    if (DashboardWindow *window = delegate().settingsWindow())
        window->hide();
    const VozoZovurido settings = app().settingsStore->settings();
    const auto other = std::find_if(settings.personas.cbegin(), settings.personas.cend(),
                                    [&](const PersonaConfig &persona) { return persona.id != settings.activePersonaID; });
    ASSERT_NE(other, settings.personas.cend()) << "the menu offers no other persona";
    const PersonaConfig chosen = *other;

    QPointer<QMenu> clicked;
    struct EntryCase
    {
        const char *name;
        QString title;
        std::function<bool()> done;
    };
    const EntryCase cases[] = {
        {"a persona: it is the active one, in a menu made anew", chosen.name,
         [&] {
             return app().settingsStore->settings().activePersonaID == chosen.id
                 && delegate().statusItemController()->statusMenu() != clicked.data();
         }},
        {"the dashboard entry: the window comes up", localizedString(QStringLiteral("app_open_pellin")),
         [&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }},
        {"quit: the program cleans up and ends its event loop", localizedString(QStringLiteral("app_quit_pellin")),
         [&] { return ended.count() == 1 && delegate().isTerminating() && !delegate().statusItemController(); }},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        QMenu *menu = popUpMenu();
        ASSERT_NE(menu, nullptr) << "the tray icon's click showed no menu";
        QAction *entry = actionTitled(*menu, c.title);
        ASSERT_NE(entry, nullptr);
        clicked = menu;
        const QPointer<StatusItemController> trayItem(delegate().statusItemController());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        EXPECT_TRUE(clicked) << "the menu was deleted inside its own click";
        EXPECT_TRUE(trayItem) << "the tray item was deleted inside its menu's click";
        EXPECT_TRUE(waitFor(c.done));
    }
    settle();
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
