#include "platform/linux/QtScreenLayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

ScreenInfo infoOf(const QScreen &screen)
{
    // The output's name (say "HDMI-1") identifies a display while it is connected.
    std::optional<qint64> number;
    if (!screen.name().isEmpty())
        number = static_cast<qint64>(qHash(screen.name()));
    return {screen.geometry(), screen.availableGeometry(), number};
}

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
