#include "tests/platform/secret-service/KeyringUser.h"
#include "tests/support/RunTask.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <thread>

namespace {

// The prompter's windows are gone as soon as it has its answer, maybe between two of our
// requests about them: their errors are expected, not fatal.
class ToleratedXErrors
{
public:
    explicit ToleratedXErrors(Display *display)
        : m_display(display)
        , m_previous(XSetErrorHandler([](Display *, XErrorEvent *) { return 0; }))
    {
    }
    ~ToleratedXErrors()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ToleratedXErrors(const ToleratedXErrors &) = delete;
    ToleratedXErrors &operator=(const ToleratedXErrors &) = delete;

private:
    Display *m_display;
    XErrorHandler m_previous;
};

KeyringUser::Keys typed(const QByteArray &text)
{
    KeyringUser::Keys keys;
    for (const char c : text)
        keys << (c == '-' ? XK_minus : XStringToKeysym(QByteArray(1, c).constData()));
    return keys;
}

bool isPrompter(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool prompter = qstrcmp(hint.res_name, "gcr-prompter") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return prompter;
}

} // namespace

KeyringUser::Keys KeyringUser::cancel()
{
    return {XK_Escape};
}

KeyringUser::Keys KeyringUser::unlockWith(const QByteArray &password)
{
    Keys keys = typed(password);
    keys << XK_Return;
    return keys;
}

KeyringUser::KeyringUser()
{
    if (startServer() && pointPrompterHere())
        m_display = XOpenDisplay(m_displayName.toLocal8Bit().constData());
    if (!m_display && m_startError.isEmpty())
        m_startError = QStringLiteral("cannot open the X server ") + m_displayName;
}

KeyringUser::~KeyringUser()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_server.terminate();
    m_server.waitForFinished();
    // The prompter ends with its X server. Until it has left the bus the keyring would send the
    // next prompt to it, where nobody sees it, rather than start one on the next test's server.
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const bool prompterGone = testsupport::waitFor([bus] {
        return !bus->isServiceRegistered(QStringLiteral("org.gnome.keyring.SystemPrompter"))
            && !bus->isServiceRegistered(QStringLiteral("org.gnome.keyring.PrivatePrompter"));
    });
    EXPECT_TRUE(prompterGone) << "the keyring's prompter outlived its X server";
}

// Xvfb names the display it took once it accepts connections.
bool KeyringUser::startServer()
{
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-noreset")});
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(testsupport::waitLimitMs)) {
            m_startError = QStringLiteral("Xvfb did not start: ") + m_server.errorString()
                + QString::fromLocal8Bit(m_server.readAllStandardError());
            return false;
        }
    }
    m_displayName = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
    return true;
}

// The session bus starts the prompter when the keyring first needs it, with the bus's own
// environment and what has been added to it since.
bool KeyringUser::pointPrompterHere()
{
    using Environment = QMap<QString, QString>;
    qDBusRegisterMetaType<Environment>();
    QDBusMessage update = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("UpdateActivationEnvironment"));
    // Without an accessibility bus to find, GTK would have the session bus start one.
    update << QVariant::fromValue(
        Environment{{QStringLiteral("DISPLAY"), m_displayName}, {QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1")}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(update);
    if (reply.type() == QDBusMessage::ErrorMessage)
        m_startError = QStringLiteral("the session bus keeps its environment: ") + reply.errorMessage();
    return m_startError.isEmpty();
}

unsigned long KeyringUser::shownPrompt()
{
    const ToleratedXErrors tolerated(m_display);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window prompt = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !prompt; ++i) {
            if (isPrompter(m_display, children[i]))
                prompt = children[i];
        }
        XFree(children);
    }
    return prompt;
}

bool KeyringUser::isShown(unsigned long window)
{
    const ToleratedXErrors tolerated(m_display);
    return isPrompter(m_display, window);
}

// With no window manager the keyboard goes where the pointer is, until the prompt holds it.
void KeyringUser::type(unsigned long window, const Keys &keys)
{
    {
        const ToleratedXErrors tolerated(m_display);
        XWarpPointer(m_display, None, window, 0, 0, 0, 0, 20, 20);
    }
    for (const unsigned long keysym : keys) {
        const KeyCode key = XKeysymToKeycode(m_display, keysym);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    }
    XFlush(m_display);
}

int KeyringUser::answerPromptsDuring(const std::function<void()> &work, const Keys &answer)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    int answered = 0;
    for (;;) {
        unsigned long prompt = 0;
        if (!testsupport::waitFor([&] { return (prompt = shownPrompt()) != 0 || done; })) {
            ADD_FAILURE() << "the calls neither ended nor showed a prompt";
            break;
        }
        if (!prompt)
            break;
        ++answered;
        type(prompt, answer);
        if (!testsupport::waitFor([&] { return !isShown(prompt); })) {
            ADD_FAILURE() << "the prompt stayed after its answer";
            break;
        }
    }
    worker.join();
    return answered;
}
