#pragma once

// Opens the desktop's settings on the page of a privacy-related permission, where the desktop
// has one; otherwise does nothing.
class SystemSettingsOpener
{
public:
    enum class Pane {
        Accessibility,
        Microphone,
    };

    virtual ~SystemSettingsOpener() = default;
    // False when no settings page is known for this desktop.
    virtual bool open(Pane pane) = 0;
};
