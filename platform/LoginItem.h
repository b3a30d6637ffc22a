#pragma once

#include <QString>

#include <optional>

// The program's registration to start when the user logs in.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    // Whether the program is registered now.
    virtual bool isEnabled() = 0;
    // Registers or unregisters it; a failure comes back as a description for people, absent on
    // success.
    virtual std::optional<QString> enable() = 0;
    virtual std::optional<QString> disable() = 0;
};
