#include "dashboard/SectionOffsetStore.h"

void SectionOffsetStore::prune(const QSet<QString> &labels)
{
    offsetsByID.removeIf([&labels](const auto &entry) { return !labels.contains(entry.key()); });
}
