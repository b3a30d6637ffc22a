#include "ui/widgets/HeightForWidthCache.h"

int HeightForWidthCache::height(int width, const std::function<int(int width)> &measure) const
{
    for (const Entry &entry : m_entries) {
        if (entry.width == width)
            return entry.height;
    }
    Entry &entry = m_entries[m_next];
    m_next = (m_next + 1) % kept;
    entry = {width, measure(width)};
    return entry.height;
}

void HeightForWidthCache::clear()
{
    m_entries.fill({});
}
