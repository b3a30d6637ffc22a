#pragma once

#include "platform/Pasteboard.h"

#include <QList>

#include <optional>

// What the pasteboard held, item by item with every type that had data, so that it can be
// written back after the application has used the pasteboard for itself.
struct PasteboardSnapshot
{
    QList<Pasteboard::ItemData> items; // an item may be empty

    // Absent when the pasteboard is empty or no item gave any data.
    static std::optional<PasteboardSnapshot> capture(const Pasteboard &pasteboard);
    // Writes the items that hold data, in one write; does not clear the pasteboard first.
    static void restore(Pasteboard &pasteboard, const PasteboardSnapshot &snapshot);
};
