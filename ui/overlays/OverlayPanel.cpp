#include "ui/overlays/OverlayPanel.h"

#include "platform/OverlayWindows.h"

#include <QBoxLayout>
#include <QRegion>
#include <QWindow>

OverlayPanel::OverlayPanel(OverlayWindows &windows, const OverlayScreens &screens, QSize size,
                           std::function<QPainterPath()> cardShape)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::NoDropShadowWindowHint)
    , m_windows(windows)
    , m_screens(screens)
    , m_cardShape(std::move(cardShape))
    , m_translucent(windows.hasCompositor())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void OverlayPanel::setContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
    refreshCardShape();
}

void OverlayPanel::orderFront()
{
    setWindowOpacity(1.0);
    winId(); // the native window must exist before the desktop request
    m_windows.showOnAllDesktops(*windowHandle());
    show();
    raise();
    m_windows.showOnAllDesktops(*windowHandle());
}

void OverlayPanel::orderOut()
{
    hide();
}

QRectF OverlayPanel::frameOnScreen() const
{
    return m_screens.fromDesktop(geometry());
}

void OverlayPanel::setFrameOnScreen(const QRectF &frame)
{
    const QRect target = m_screens.toDesktop(frame);
    if (geometry() != target)
        setGeometry(target);
}

void OverlayPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshCardShape();
}

void OverlayPanel::refreshCardShape()
{
    if (m_translucent || !m_cardShape)
        return;
    setMask(QRegion(m_cardShape().toFillPolygon().toPolygon()));
}

#include "moc_OverlayPanel.cpp"
