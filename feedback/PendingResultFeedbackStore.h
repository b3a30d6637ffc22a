#pragma once

#include "feedback/PendingResultFeedbackItem.h"

#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QUuid>

// The queue of result feedback that could not go out, kept in "Pellin/PendingFeedback/items.json"
// of a base folder: one JSON array alternating each item's id (upper-case UUID text) and the
// item. Loaded once when built; persist() writes the whole queue back atomically.
//
// Each pair of an id and an item is read on its own: one that cannot be read (a member missing or
// of another type, a date out of range) is kept as stored and written back after the others, and
// the readable items stay queued. A queue file that is no JSON array is moved aside (next to it, with ".damaged-" and the time)
// and the queue starts empty; when it cannot be moved, it is not written over either and changes
// stay in memory. The folder is 0700 and its files 0600; without a base folder the queue lives in
// memory for this run only. Main thread only; no lock.
class PendingResultFeedbackStore
{
public:
    using Items = QHash<QUuid, PendingResultFeedbackItem>;

    // Creates the folder when missing, tightens what an older run left, removes the copies of the
    // queue file that a kill left behind mid-write, and loads the queue.
    explicit PendingResultFeedbackStore(const QString &baseFolder = standardBaseFolder());
    PendingResultFeedbackStore(const PendingResultFeedbackStore &) = delete;
    PendingResultFeedbackStore &operator=(const PendingResultFeedbackStore &) = delete;

    // The user's XDG data folder; empty when there is none.
    static QString standardBaseFolder();

    const QString &directory() const { return m_directory; }
    const QString &metadataPath() const { return m_metadataPath; }

    const Items &items() const { return m_items; }
    // Adds the item, or replaces the one with its id. Memory only until persist().
    void insert(const PendingResultFeedbackItem &item) { m_items.insert(item.id, item); }
    void remove(const QUuid &id) { m_items.remove(id); }

    // Writes the whole queue; a failure is logged and leaves the queue in memory as it is.
    void persist();

private:
    void load();
    bool moveAside();

    QString m_directory;
    QString m_metadataPath;
    Items m_items;
    QJsonArray m_unreadable; // id-and-item pairs this version cannot read, as stored
    bool m_writable = true;  // false: writing would replace a queue file nobody has seen
};
