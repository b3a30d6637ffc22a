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
    resize(fittedToScreen(settingswindowsize::standardSize.toSize()));
}

void DashboardWindow::applySizeLimits(SettingsWindowSizeMode mode)
{
    setMinimumSize(fittedToScreen(widgetSize(settingswindowsize::minimumSize(mode))));
    setMaximumSize(fittedToScreen(widgetSize(settingswindowsize::maximumSize(mode))));
}

bool DashboardWindow::resizeToStandardSizeIfNeeded()
{
    // On a screen too small for the standard size, the most of it the screen holds counts as it.
    const QSize standard = fittedToScreen(settingswindowsize::standardSize.toSize());
    if (!settingswindowsize::differsFromStandardSize(size()) || size() == standard)
        return false;
    resize(standard);
    return true;
}

#include "moc_DashboardWindow.cpp"
