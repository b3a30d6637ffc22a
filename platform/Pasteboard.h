#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's general pasteboard as a list of items, each holding data under one or more
// types (MIME types on Linux). Used from the main thread only.
class Pasteboard
{
public:
    using ItemData = QList<QPair<QString, QByteArray>>;

    virtual ~Pasteboard() = default;

    virtual int itemCount() const = 0;
    virtual QStringList types(int item) const = 0;
    // Absent when the item offers the type but gives no data for it.
    virtual std::optional<QByteArray> data(int item, const QString &type) const = 0;
    virtual void clear() = 0;
    // Replaces the pasteboard's content with the items; false when nothing could be written.
    virtual bool writeItems(const QList<ItemData> &items) = 0;

    // The plain text of the first item; absent when it offers none.
    virtual std::optional<QString> text() const = 0;
    // Replaces the pasteboard's content with the text alone; false when it could not be written.
    virtual bool writeText(const QString &text) = 0;
    // Grows at every change of the content, whether this program or another made it, so that a
    // holder of an earlier count can tell whether someone wrote since.
    virtual int changeCount() const = 0;
};
