#pragma once

#include <QString>

#include <optional>

// The desktop's primary selection: the text the user last selected in any application, without
// copying it. Main thread.
class PrimarySelection
{
public:
    struct Content
    {
        QString text;
        // The process of the application that holds the selection, absent when it cannot be told.
        std::optional<qint32> ownerProcessIdentifier;
        // The owner marked the text as a secret (a password manager's selection).
        bool concealed = false;
        friend bool operator==(const Content &, const Content &) = default;
    };

    virtual ~PrimarySelection() = default;

    // Absent when nothing is selected or the selection offers no text.
    virtual std::optional<Content> read() = 0;
    // Whether any application holds the selection; absent when that cannot be told. An
    // application takes the selection when the user selects text in it, so with no holder nothing
    // is selected anywhere on the desktop.
    virtual std::optional<bool> isHeld() = 0;
};
