#pragma once

#include "async/CancellationToken.h"
#include "platform/Pasteboard.h"

// A pasteboard with any number of items, for tests. An item may offer a type without data. A
// test's own `setItems` counts as a change, like another application's copy.
class InMemoryPasteboard final : public Pasteboard
{
public:
    struct Item
    {
        QList<QPair<QString, std::optional<QByteArray>>> entries;
    };

    InMemoryPasteboard() = default;
    // A read still waiting for its answer ends with nothing.
    ~InMemoryPasteboard() override { m_gone.cancel(); }

    // What the pasteboard held when the read began, each item with the types that have data (for
    // ReadScope::Text, only "text/plain" and the concealment mark), after `readLatency`; absent
    // when that is longer than the read's limit, after the limit.
    QCoro::Task<std::optional<Content>> read(ReadScope scope, std::chrono::milliseconds limit) override;
    void clear() override;
    bool writeItems(const QList<ItemData> &items) override;
    // One item holding the text as UTF-8 "text/plain".
    bool writeText(const QString &text) override;
    // True after a write of this program's that kept its content, until a test's `setItems`.
    bool holdsOwnContent() const override { return m_holdsOwnContent; }
    int changeCount() const override { return m_changeCount; }
    // Every call of `text` or `data` counts, like another application's paste; the program's own
    // reads do not.
    int readCount() const override { return m_readCount; }

    // For tests, as an application that pastes would see it: what a read of `scope` would give
    // now, and the items' data and text.
    Content content(ReadScope scope = ReadScope::Everything) const;
    int itemCount() const { return int(m_items.size()); }
    std::optional<QByteArray> data(int item, const QString &type) const;
    // The first item's "text/plain" data as UTF-8.
    std::optional<QString> text() const;

    void setItems(QList<Item> items);
    const QList<Item> &items() const { return m_items; }
    // Calls of writeItems, successful or not.
    int writeCount() const { return m_writeCount; }

    // The next this many writes (of either kind) fail and change nothing.
    int refusedWrites = 0;
    // The next this many writes (after the refused ones) report success but leave it empty, as
    // when another application takes the clipboard at once.
    int droppedWrites = 0;
    // How long the application holding the content takes to answer a read.
    std::chrono::milliseconds readLatency{0};
    // The reads made so far, of either scope.
    int programReads = 0;
    // The reads that have ended so far, answered or not.
    int endedReads() const { return *m_endedReads; }

private:
    bool replaceContent(QList<Item> items);

    QList<Item> m_items;
    int m_writeCount = 0;
    int m_changeCount = 0;
    bool m_holdsOwnContent = false;
    mutable int m_readCount = 0;
    // Counted by each read as it ends, which may be after the pasteboard went.
    std::shared_ptr<int> m_endedReads = std::make_shared<int>(0);
    async::CancellationSource m_gone;
};
