#pragma once

#include <QString>

#include <optional>

class QWidget;

// Attaches a tooltip to a view when there is one to show: an absent or empty help leaves the
// view as it is.
struct HelpModifier
{
    std::optional<QString> help;

    void apply(QWidget &content) const;
};
