#pragma once

#include <QRectF>

#include <optional>

// Where the history header's menu button is, as the headers report it to the views that place
// the action menu: a later report with a button replaces an earlier one, a later report without
// one keeps it.
struct HistoryActionMenuAnchor
{
    std::optional<QRectF> buttonBounds;

    void combine(const HistoryActionMenuAnchor &later)
    {
        if (later.buttonBounds)
            buttonBounds = later.buttonBounds;
    }
};
