#include "ui/shell/DashboardWindow.h"

#include "ui/widgets/SettingsWindowIdentifier.h"

#include <QtMath>

namespace {

// A size of the table in whole pixels, an unbounded side as large as a widget may be.
QSize widgetSize(const QSizeF &size)
{
    const auto side = [](qreal length) { return length >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : qCeil(length); };
    return {side(size.width()), side(size.height())};
}

} // namespace

DashboardWindow::DashboardWindow(ScreenLayout &screens, QWidget *parent)
    : ShellWindow(QString::fromLatin1(settingsWindowIdentifier), screens, parent)
{
    resize(settingswindowsize::standardSize.toSize());
}

void DashboardWindow::applySizeLimits(SettingsWindowSizeMode mode)
{
    setMinimumSize(widgetSize(settingswindowsize::minimumSize(mode)));
    setMaximumSize(widgetSize(settingswindowsize::maximumSize(mode)));
}

bool DashboardWindow::resizeToStandardSizeIfNeeded()
{
    if (!settingswindowsize::differsFromStandardSize(size()))
        return false;
    resize(settingswindowsize::standardSize.toSize());
    return true;
}
