#include "ui/shell/ShellWindow.h"

#include "platform/ScreenLayout.h"

#include <QCloseEvent>
#include <QRectF>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

ShellWindow::ShellWindow(const QString &identifier, ScreenLayout &screens, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_identifier(identifier)
    , m_screens(screens)
{
    setObjectName(identifier);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ShellWindow::setContent(QWidget *content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

void ShellWindow::setShowsInTaskBar(bool shows)
{
    if (shows == showsInTaskBar())
        return;
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    // Changing the window type unmaps the window; it comes back where it was.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | (shows ? Qt::Window : Qt::Tool));
    if (wasVisible) {
        move(position);
        show();
    }
}

bool ShellWindow::showsInTaskBar() const
{
    return windowType() != Qt::Tool;
}

void ShellWindow::centerOnActiveScreen()
{
    if (const std::optional<QRect> visible = visibleFrameAt(m_screens.pointerLocation()))
        centerOn(*visible);
}

std::optional<QRect> ShellWindow::visibleFrameAt(const QPoint &point) const
{
    const QList<ScreenInfo> screens = m_screens.screens();
    if (screens.isEmpty())
        return std::nullopt;
    const auto holding = std::find_if(screens.begin(), screens.end(),
                                      [&](const ScreenInfo &screen) { return screen.frame.contains(point); });
    return (holding != screens.end() ? *holding : screens.first()).visibleFrame;
}

QMargins ShellWindow::frameMargins()
{
    // Made now when it does not exist yet, so that the window manager can be asked about it.
    winId();
    return m_screens.frameMargins(*windowHandle());
}

std::optional<QSize> ShellWindow::roomOnScreen()
{
    const std::optional<QRect> visible = visibleFrameAt(frameGeometry().center());
    if (!visible)
        return std::nullopt;
    return visible->size().shrunkBy(frameMargins()).expandedTo(QSize(0, 0));
}

QSize ShellWindow::fittedToScreen(const QSize &size)
{
    const std::optional<QSize> room = roomOnScreen();
    return room ? size.boundedTo(*room) : size;
}

// The frame, not only the window, goes where it is asked; what would stick out of the visible
// part of the screen is brought in, the title bar last, so that it always stays within reach.
void ShellWindow::centerOn(const QRect &area)
{
    const QMargins frame = frameMargins();
    const QSize outer = size().grownBy(frame);
    QRect placed(centeredOrigin(outer, area), outer);
    if (const std::optional<QRect> visible = visibleFrameAt(placed.center())) {
        placed.moveRight(std::min(placed.right(), visible->right()));
        placed.moveBottom(std::min(placed.bottom(), visible->bottom()));
        placed.moveLeft(std::max(placed.left(), visible->left()));
        placed.moveTop(std::max(placed.top(), visible->top()));
    }
    setGeometry(placed.marginsRemoved(frame));
}

QPoint ShellWindow::centeredOrigin(const QSize &size, const QRect &area)
{
    const QPointF centre = QRectF(area).center();
    return QPointF(centre.x() - size.width() * 0.5, centre.y() - size.height() * 0.5).toPoint();
}

void ShellWindow::detachCallbacks()
{
    m_shouldClose = nullptr;
    m_willClose = nullptr;
    m_keyWindowChanged = nullptr;
}

// Each callback runs from a copy, so that it may detach or replace the callbacks while it runs.
void ShellWindow::closeEvent(QCloseEvent *event)
{
    const QPointer<ShellWindow> self(this);
    const ShouldClose shouldClose = m_shouldClose;
    const bool allowed = !shouldClose || shouldClose();
    if (!self)
        return;
    if (!allowed) {
        event->ignore();
        return;
    }
    event->accept();
    if (const auto willClose = m_willClose)
        willClose();
}

void ShellWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (const auto keyWindowChanged = m_keyWindowChanged)
        keyWindowChanged(isActiveWindow());
}

#include "moc_ShellWindow.cpp"
