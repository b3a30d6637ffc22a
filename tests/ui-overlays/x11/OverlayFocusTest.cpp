#include "ui/overlays/FloatingPanelController.h"
#include "ui/overlays/HandsFreeToastController.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/PersonaToastController.h"

#include "overlays/RecordingViewModel.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/QtScreenLayout.h"
#include "platform/linux/X11OverlayWindows.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "ui/widgets/TimerSource.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>

namespace {

bool hasProperty(Display *display, Window window, Atom name)
{
    int count = 0;
    Atom *atoms = XListProperties(display, window, &count);
    const bool found = atoms && std::find(atoms, atoms + count, name) != atoms + count;
    if (atoms)
        XFree(atoms);
    return found;
}

// The root window's properties, through a connection of its own.
class RootProperties
{
public:
    RootProperties()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~RootProperties()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    RootProperties(const RootProperties &) = delete;
    RootProperties &operator=(const RootProperties &) = delete;

    QList<Atom> names() const
    {
        QList<Atom> result;
        int count = 0;
        if (Atom *atoms = XListProperties(m_display, DefaultRootWindow(m_display), &count)) {
            result = QList<Atom>(atoms, atoms + count);
            XFree(atoms);
        }
        return result;
    }
    Display *display() const { return m_display; }
    void remove(Atom name) const
    {
        XDeleteProperty(m_display, DefaultRootWindow(m_display), name);
        XSync(m_display, False);
    }

private:
    Display *m_display;
};

// A window manager that gives a newly shown window the focus unless the window declines it, as
// desktops do; bare Xvfb has none, and nothing would move the focus at all. The X server is
// shared with the other tests, which expect no window manager: once it has gone, the root
// window's properties it left behind (its check window, the active window, the work area) go too.
class WindowManager
{
public:
    WindowManager()
        : m_rootPropertiesBefore(m_root.names())
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    }
    ~WindowManager()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(20000))
            m_process.kill();
        for (Atom name : m_root.names()) {
            if (!m_rootPropertiesBefore.contains(name))
                m_root.remove(name);
        }
    }

    // Waits until the window manager manages a window of ours: it announces itself before it
    // has taken over the windows, and a window shown in between would be left unmanaged.
    bool waitUntilRunning()
    {
        Display *display = m_root.display();
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const Atom state = XInternAtom(display, "WM_STATE", False);
        const bool managed = QTest::qWaitFor([&] { return hasProperty(display, probe, state); }, 20000);
        XDestroyWindow(display, probe);
        XSync(display, False);
        return managed;
    }

private:
    RootProperties m_root;
    QList<Atom> m_rootPropertiesBefore;
    QProcess m_process;
};

// Another application whose line edit has the keyboard focus: it says "ready" once it has it and,
// asked with "show", what its line edit holds.
class OtherApplication
{
public:
    OtherApplication()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start(QStringLiteral(VENDRAL_TEXT_TARGET), QStringList());
    }
    ~OtherApplication()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(20000))
            m_process.kill();
    }

    bool waitUntilFocused()
    {
        return QTest::qWaitFor([this] { return m_ready; }, 20000);
    }
    const QString &shown() const { return m_shown; }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("ready "))
                m_ready = true;
            else if (line.startsWith("length "))
                m_process.write("show\n");
            else if (line.startsWith("text "))
                m_shown = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
        }
    }

    QProcess m_process;
    bool m_ready = false;
    QString m_shown;
};

TEST(OverlayFocusTest, ShowingTheOverlaysLeavesTheFocusWithTheOtherApplication)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.waitUntilRunning()) << "the window manager did not start";
    OtherApplication other;
    ASSERT_TRUE(other.waitUntilFocused()) << "the other application never got the focus";

    QtScreenLayout layout;
    OverlayScreens screens(layout);
    X11OverlayWindows windows;
    EventLoopTimerSource timers;
    RecordingViewModel model;
    FloatingPanelController capsule(model, screens, windows, timers);
    ClipboardPasteboard pasteboard;
    HandsFreeToastController resultToast(screens, windows, pasteboard, timers, [&] { return capsule.visibleFrame(); });
    PersonaToastController noticeToast(screens, windows, timers);
    model.setStatus(RecordingStatus::listening());
    capsule.show();
    noticeToast.show(QStringLiteral("Persona: Boss"), capsule.visibleFrame(), 0);
    resultToast.show(HandsFreeToastStyle::result, QStringLiteral("The result"), QStringLiteral("Result"), nullptr, 0);
    for (const OverlayPanel *panel : {capsule.panel(), noticeToast.panel(), resultToast.panel()})
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->windowHandle()));

    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    // What is typed now still reaches the other application.
    XTestKeySynthesizer keys;
    ASSERT_TRUE(keys.isAvailable());
    ASSERT_TRUE(keys.typeText(QStringLiteral("still here")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.shown() == QStringLiteral("still here"); }, 20000))
        << "the other application holds \"" << other.shown().toStdString() << "\"";
}

} // namespace
