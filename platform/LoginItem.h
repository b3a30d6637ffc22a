#pragma once

#include <QString>

#include <optional>

// The program's registration to start when the user logs in.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    // Whether the program is registered now, whatever program the registration starts.
    virtual bool isEnabled() = 0;
    // Whether the registration starts `program`.
    virtual bool starts(const QString &program) = 0;
    // Registers `program` (in place of whatever was registered) or unregisters; a failure comes
    // back as a description for people, absent on success.
    virtual std::optional<QString> enable(const QString &program) = 0;
    virtual std::optional<QString> disable() = 0;
};
