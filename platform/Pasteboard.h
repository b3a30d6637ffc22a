#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClipboardGuard;

// The desktop's general pasteboard as a list of items, each holding data under one or more
// types (MIME types on Linux). Used from the main thread only.
class Pasteboard
{
public:
    using ItemData = QList<QPair<QString, QByteArray>>;

    Pasteboard();
    virtual ~Pasteboard();
    Pasteboard(const Pasteboard &) = delete;
    Pasteboard &operator=(const Pasteboard &) = delete;

    // The one guard through which every part of the program borrows this pasteboard, so that
    // they agree on what the user's content is.
    ClipboardGuard &guard() { return *m_guard; }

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
    // Whether the pasteboard holds what this program wrote last: no other application has taken
    // it since.
    virtual bool holdsOwnContent() const = 0;
    // Grows at every change of the content, whether this program or another made it, so that a
    // holder of an earlier count can tell whether someone wrote since.
    virtual int changeCount() const = 0;
    // Grows each time an application (this one included) reads the content that this program
    // wrote last, so that a holder of an earlier count can tell whether a paste has read it.
    virtual int readCount() const = 0;

private:
    std::unique_ptr<ClipboardGuard> m_guard;
};
