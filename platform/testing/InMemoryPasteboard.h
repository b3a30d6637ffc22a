#pragma once

#include "platform/Pasteboard.h"

// A pasteboard with any number of items, for tests. An item may offer a type without data.
class InMemoryPasteboard final : public Pasteboard
{
public:
    struct Item
    {
        QList<QPair<QString, std::optional<QByteArray>>> entries;
    };

    int itemCount() const override;
    QStringList types(int item) const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clear() override;
    bool writeItems(const QList<ItemData> &items) override;

    void setItems(QList<Item> items) { m_items = std::move(items); }
    const QList<Item> &items() const { return m_items; }
    int writeCount() const { return m_writeCount; }

private:
    QList<Item> m_items;
    int m_writeCount = 0;
};
