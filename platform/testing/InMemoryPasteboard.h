#pragma once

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

    static inline const QString plainTextType = QStringLiteral("text/plain");

    int itemCount() const override;
    QStringList types(int item) const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clear() override;
    bool writeItems(const QList<ItemData> &items) override;
    // The first item's "text/plain" data as UTF-8.
    std::optional<QString> text() const override;
    // One item holding the text as UTF-8 "text/plain".
    bool writeText(const QString &text) override;
    // True after a write of this program's that kept its content, until a test's `setItems`.
    bool holdsOwnContent() const override { return m_holdsOwnContent; }
    int changeCount() const override { return m_changeCount; }
    // Every read of data or text counts, like another application's paste.
    int readCount() const override { return m_readCount; }

    void setItems(QList<Item> items);
    const QList<Item> &items() const { return m_items; }
    // Calls of writeItems, successful or not.
    int writeCount() const { return m_writeCount; }

    // The next this many writes (of either kind) fail and change nothing.
    int refusedWrites = 0;
    // The next this many writes (after the refused ones) report success but leave it empty, as
    // when another application takes the clipboard at once.
    int droppedWrites = 0;

private:
    bool replaceContent(QList<Item> items);

    QList<Item> m_items;
    int m_writeCount = 0;
    int m_changeCount = 0;
    bool m_holdsOwnContent = false;
    mutable int m_readCount = 0;
};
