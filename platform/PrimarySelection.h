#pragma once

#include <optional>

// The desktop's primary selection, as far as who holds it. Its text is not offered: an
// application keeps holding it after the text it came from was deleted or typed over, so that text
// tells nothing of what is selected now. Main thread.
class PrimarySelection
{
public:
    virtual ~PrimarySelection() = default;

    // Whether any application holds the selection; absent when that cannot be told. An
    // application takes the selection when the user selects text in it, so with no holder nothing
    // is selected anywhere on the desktop.
    virtual std::optional<bool> isHeld() = 0;
};
