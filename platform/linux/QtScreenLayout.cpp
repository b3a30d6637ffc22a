#include "platform/linux/QtScreenLayout.h"

#include "platform/linux/X11FrameExtents.h"
#include "platform/linux/XcbAtom.h"

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// How long a window manager that offers to tell a window's frame before it is mapped may take to
// answer; it answers at once, unless it is stuck.
constexpr int frameAnswerWaitMs = 500;

ScreenInfo infoOf(const QScreen &screen)
{
    // The output's name (say "HDMI-1") identifies a display while it is connected.
    std::optional<qint64> number;
    if (!screen.name().isEmpty())
        number = static_cast<qint64>(qHash(screen.name()));
    return {screen.geometry(), screen.availableGeometry(), number};
}

// Follows the application's screens, the ones added later included, while it lives.
class ScreenChanges final
    : public QObject
    , public ScreenLayout::Observation
{
public:
    explicit ScreenChanges(std::function<void()> handler)
        : m_handler(std::move(handler))
    {
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
            follow(screen);
            m_handler();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { m_handler(); });
        for (QScreen *screen : QGuiApplication::screens())
            follow(screen);
    }

private:
    void follow(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, [this] { m_handler(); });
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { m_handler(); });
    }

    std::function<void()> m_handler;
};

// Watches the root window's current-desktop property among the events Qt receives (Qt already
// listens to the root window's property changes for the work area).
class DesktopSwitches final
    : public QAbstractNativeEventFilter
    , public ScreenLayout::Observation
{
public:
    explicit DesktopSwitches(std::function<void()> handler)
        : m_handler(std::move(handler))
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return;
        xcb_connection_t *connection = x11->connection();
        m_atom = internAtom(connection, QByteArrayLiteral("_NET_CURRENT_DESKTOP"));
        if (m_atom == XCB_ATOM_NONE)
            return;
        qGuiApp->installNativeEventFilter(this);
    }
    ~DesktopSwitches() override
    {
        if (m_atom != XCB_ATOM_NONE && qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        if (static_cast<const xcb_property_notify_event_t *>(message)->atom == m_atom)
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
};

} // namespace

QList<ScreenInfo> QtScreenLayout::screens() const
{
    QList<ScreenInfo> result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append(infoOf(*primary));
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            result.append(infoOf(*screen));
    }
    return result;
}

QPoint QtScreenLayout::pointerLocation() const
{
    return QCursor::pos();
}

QMargins QtScreenLayout::frameMargins(QWindow &window)
{
    if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (const std::optional<QMargins> extents = x11FrameExtents(window.winId(), frameAnswerWaitMs))
            return *extents;
    }
    // Qt measures the frame window of a shown window; a window not shown has none yet.
    return window.frameMargins();
}

std::unique_ptr<ScreenLayout::Observation> QtScreenLayout::observeScreenChanges(std::function<void()> handler)
{
    return std::make_unique<ScreenChanges>(std::move(handler));
}

std::unique_ptr<ScreenLayout::Observation> QtScreenLayout::observeDesktopSwitches(std::function<void()> handler)
{
    return std::make_unique<DesktopSwitches>(std::move(handler));
}
