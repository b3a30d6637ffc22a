#include "platform/linux/DesktopSettingsOpener.h"

#include <QProcess>
#include <QStandardPaths>

DesktopSettingsOpener::Command DesktopSettingsOpener::commandFor(const QString &currentDesktop, Pane pane)
{
    const QStringList desktops = currentDesktop.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const bool microphone = pane == Pane::Microphone;
    if (desktops.contains(QLatin1String("gnome")) || desktops.contains(QLatin1String("unity")))
        return {QStringLiteral("gnome-control-center"),
                {microphone ? QStringLiteral("sound") : QStringLiteral("universal-access")}};
    if (desktops.contains(QLatin1String("kde")))
        return {QStringLiteral("systemsettings"), {microphone ? QStringLiteral("kcm_pulseaudio") : QStringLiteral("kcm_access")}};
    return {};
}

bool DesktopSettingsOpener::open(Pane pane)
{
    const Command command = commandFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), pane);
    // Only a program found on the PATH is started; its arguments are fixed.
    if (command.program.isEmpty() || QStandardPaths::findExecutable(command.program).isEmpty())
        return false;
    return QProcess::startDetached(command.program, command.arguments);
}
