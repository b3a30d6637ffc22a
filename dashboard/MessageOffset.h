#pragma once

#include <QString>

#include <limits>

// Where one day section sits in the scrolled document.
struct MessageOffset
{
    QString id;                                            // the section's label
    double minY = std::numeric_limits<double>::infinity(); // infinite until a position is reported
    QString label;

    friend bool operator==(const MessageOffset &, const MessageOffset &) = default;
};
