#include "core/PasteboardSnapshot.h"

#include <algorithm>

namespace {

Pasteboard::ItemData captureItem(const Pasteboard &pasteboard, int index)
{
    Pasteboard::ItemData item;
    for (const QString &type : pasteboard.types(index)) {
        const std::optional<QByteArray> bytes = pasteboard.data(index, type);
        if (!bytes)
            continue;
        auto same = std::find_if(item.begin(), item.end(), [&](const auto &entry) { return entry.first == type; });
        if (same != item.end())
            same->second = *bytes;
        else
            item.append({type, *bytes});
    }
    return item;
}

} // namespace

std::optional<PasteboardSnapshot> PasteboardSnapshot::capture(const Pasteboard &pasteboard)
{
    PasteboardSnapshot snapshot;
    bool anyData = false;
    for (int i = 0; i < pasteboard.itemCount(); ++i) {
        snapshot.items.append(captureItem(pasteboard, i));
        anyData = anyData || !snapshot.items.last().isEmpty();
    }
    if (!anyData)
        return std::nullopt;
    return snapshot;
}

void PasteboardSnapshot::restore(Pasteboard &pasteboard, const PasteboardSnapshot &snapshot)
{
    QList<Pasteboard::ItemData> kept;
    for (const Pasteboard::ItemData &item : snapshot.items) {
        if (!item.isEmpty())
            kept.append(item);
    }
    if (!kept.isEmpty())
        pasteboard.writeItems(kept);
}
