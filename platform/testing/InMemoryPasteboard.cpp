#include "platform/testing/InMemoryPasteboard.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "platform/PasteboardText.h"

#include <algorithm>

QCoro::Task<std::optional<Pasteboard::Content>> InMemoryPasteboard::read(ReadScope scope, std::chrono::milliseconds limit)
{
    ++programReads;
    const Content answer = content(scope);
    const std::chrono::milliseconds latency = readLatency;
    const std::chrono::milliseconds answered = std::min(latency, limit);
    const std::shared_ptr<int> endedReads = m_endedReads;
    const async::CancellationToken gone = m_gone.token();
    bool answeredInTime = latency <= limit;
    if (answered > std::chrono::milliseconds(0)) {
        try {
            co_await async::sleepFor(answered, gone);
        } catch (const async::CancelledError &) {
            answeredInTime = false;
        }
    }
    ++*endedReads;
    if (!answeredInTime)
        co_return std::nullopt;
    co_return answer;
}

Pasteboard::Content InMemoryPasteboard::content(ReadScope scope) const
{
    Content items;
    for (const Item &item : m_items) {
        ItemData data;
        for (const auto &[type, bytes] : item.entries) {
            if (bytes
                && (scope == ReadScope::Everything || type == PasteboardText::plainTextType
                    || type == PasteboardText::concealedType))
                data.append({type, *bytes});
        }
        if (!data.isEmpty())
            items.append(data);
    }
    return items;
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
    const std::optional<QByteArray> bytes = data(0, PasteboardText::plainTextType);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool InMemoryPasteboard::writeText(const QString &text)
{
    return replaceContent({Item{{{PasteboardText::plainTextType, text.toUtf8()}}}});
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
