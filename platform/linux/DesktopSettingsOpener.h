#pragma once

#include "platform/SystemSettingsOpener.h"

#include <QString>
#include <QStringList>

// Starts the settings program of the running desktop (GNOME or KDE Plasma, from
// XDG_CURRENT_DESKTOP) on the matching page.
class DesktopSettingsOpener final : public SystemSettingsOpener
{
public:
    bool open(Pane pane) override;

    struct Command
    {
        QString program;
        QStringList arguments;
    };
    // The command for a desktop and pane; an empty program when none is known.
    static Command commandFor(const QString &currentDesktop, Pane pane);
};
