#include "platform/testing/InMemoryPasteboard.h"

int InMemoryPasteboard::itemCount() const
{
    return int(m_items.size());
}

QStringList InMemoryPasteboard::types(int item) const
{
    QStringList result;
    for (const auto &entry : m_items.value(item).entries)
        result.append(entry.first);
    return result;
}

std::optional<QByteArray> InMemoryPasteboard::data(int item, const QString &type) const
{
    for (const auto &entry : m_items.value(item).entries) {
        if (entry.first == type)
            return entry.second;
    }
    return std::nullopt;
}

void InMemoryPasteboard::clear()
{
    m_items.clear();
}

bool InMemoryPasteboard::writeItems(const QList<ItemData> &items)
{
    ++m_writeCount;
    m_items.clear();
    for (const ItemData &data : items) {
        Item item;
        for (const auto &[type, bytes] : data)
            item.entries.append({type, bytes});
        m_items.append(item);
    }
    return true;
}
