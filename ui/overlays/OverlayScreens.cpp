#include "ui/overlays/OverlayScreens.h"

#include "platform/ScreenLayout.h"

std::optional<OverlayScreen> screenContaining(const QList<OverlayScreen> &screens, QPointF point)
{
    for (const OverlayScreen &screen : screens) {
        const QRectF &f = screen.frame;
        if (point.x() >= f.x() && point.x() < f.x() + f.width() && point.y() > f.y() && point.y() <= f.y() + f.height())
            return screen;
    }
    return std::nullopt;
}

OverlayScreens::OverlayScreens(ScreenLayout &layout)
    : m_layout(layout)
{
}

qreal OverlayScreens::baseline() const
{
    const QList<ScreenInfo> displays = m_layout.screens();
    if (displays.isEmpty())
        return 0;
    const QRect &primary = displays.first().frame;
    return primary.y() + primary.height();
}

QRectF OverlayScreens::fromDesktop(const QRect &frame) const
{
    return QRectF(frame.x(), baseline() - (frame.y() + frame.height()), frame.width(), frame.height());
}

QRect OverlayScreens::toDesktop(const QRectF &frame) const
{
    const qreal top = baseline() - (frame.y() + frame.height());
    return QRect(qRound(frame.x()), qRound(top), qRound(frame.width()), qRound(frame.height()));
}

QList<OverlayScreen> OverlayScreens::screens() const
{
    QList<OverlayScreen> result;
    for (const ScreenInfo &display : m_layout.screens())
        result.append({fromDesktop(display.frame), fromDesktop(display.visibleFrame), display.number});
    return result;
}

QPointF OverlayScreens::mouseLocation() const
{
    const QPoint pointer = m_layout.pointerLocation();
    return QPointF(pointer.x(), baseline() - pointer.y());
}

std::optional<OverlayScreen> OverlayScreens::screenContainingMouse() const
{
    return screenContaining(screens(), mouseLocation());
}

std::optional<OverlayScreen> OverlayScreens::mainScreen() const
{
    const QList<OverlayScreen> all = screens();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

std::optional<OverlayScreen> OverlayScreens::screenOf(const QRectF &frame) const
{
    return screenContaining(screens(), frame.center());
}
