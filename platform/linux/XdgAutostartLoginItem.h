#pragma once

#include "platform/LoginItem.h"

// Launch at login through an XDG autostart entry ("vendral.desktop" in $XDG_CONFIG_HOME/autostart,
// ~/.config/autostart without it). The entry's command runs the program with "--auto-launch", so
// that the program can tell a start at login from a start by the user.
class XdgAutostartLoginItem final : public LoginItem
{
public:
    bool isEnabled() override;
    // Whether the entry's Exec line is the one enable(program) writes.
    bool starts(const QString &program) override;
    std::optional<QString> enable(const QString &program) override;
    std::optional<QString> disable() override;

    // Where the entry is written, from the current environment.
    static QString entryFilePath();
    // The entry's contents for a program.
    static QByteArray entryContents(const QString &programPath);

private:
    static QString execLine(const QString &programPath);
};
