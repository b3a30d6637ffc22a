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
    ++m_readCount;
    for (const auto &entry : m_items.value(item).entries) {
        if (entry.first == type)
            return entry.second;
    }
    return std::nullopt;
}

void InMemoryPasteboard::clear()
{
    m_items.clear();
    m_holdsOwnContent = false;
    ++m_changeCount;
}

bool InMemoryPasteboard::writeItems(const QList<ItemData> &items)
{
    ++m_writeCount;
    QList<Item> written;
    for (const ItemData &data : items) {
        Item item;
        for (const auto &[type, bytes] : data)
            item.entries.append({type, bytes});
        written.append(item);
    }
    return replaceContent(written);
}

std::optional<QString> InMemoryPasteboard::text() const
{
    const std::optional<QByteArray> bytes = data(0, plainTextType);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool InMemoryPasteboard::writeText(const QString &text)
{
    return replaceContent({Item{{{plainTextType, text.toUtf8()}}}});
}

void InMemoryPasteboard::setItems(QList<Item> items)
{
    m_items = std::move(items);
    m_holdsOwnContent = false;
    ++m_changeCount;
}

bool InMemoryPasteboard::replaceContent(QList<Item> items)
{
    if (refusedWrites > 0) {
        --refusedWrites;
        return false;
    }
    m_holdsOwnContent = droppedWrites == 0;
    if (droppedWrites > 0) {
        --droppedWrites;
        items.clear();
    }
    m_items = std::move(items);
    ++m_changeCount;
    return true;
}
