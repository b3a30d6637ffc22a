#pragma once

#include "speech/ASRInstructionAction.h"
#include "speech/OfflineTranscriptionItem.h"

#include "core/RodaLogger.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>

// The recordings whose recognition failed, kept for a later retry: one WAV file per recording and
// the index "items.json" of their OfflineTranscriptionItem records, in the folder
// "Pellin/OfflineTranscriptions" of a base folder.
//
// Several writers may share the folder (threads of one process, or two stores over the same
// folder): each change takes a lock file, reads the index again, applies itself to what it read
// and writes the result atomically, so no writer's entry is lost. A recording's audio is written
// under the same lock as its entry. items() is the index as this store last read or wrote it. A
// change whose write fails stays in this store's memory and goes out with its next write.
//
// At start, under the lock, the store removes what a kill left in the folder: the unfinished
// copies of its writes, and the recordings that the index does not name (written before their
// entry, or left when their entry went). Only names the store gives are taken: its copies, and the
// audio files named by an id as the index writes it, then ".wav". No recording is taken while the
// index is not known whole (unreadable, damaged, or an earlier one set aside in the folder), as it
// may name any of them.
//
// What the index holds is never dropped unseen: an index that is not JSON is moved aside and the
// store starts empty; entries that cannot be read, or whose file name would leave the folder, are
// left out, and the index as it was is moved aside before the readable entries are written back.
// Either way a line in the log says where the old index went.
//
// The folder is 0700 and its files 0600. Without a base folder nothing goes to disk: the store
// keeps its recordings in memory for this run and says so.
//
// Use from any thread.
class OfflineRecordingStore
{
public:
    using Items = QHash<QUuid, OfflineTranscriptionItem>;

    // Creates the folder if missing, tightens what an older run left, and reads the index.
    explicit OfflineRecordingStore(const QString &baseFolder = standardBaseFolder());
    OfflineRecordingStore(const OfflineRecordingStore &) = delete;
    OfflineRecordingStore &operator=(const OfflineRecordingStore &) = delete;

    // The user's XDG data folder; empty when there is none.
    static QString standardBaseFolder();

    const QString &directory() const { return m_directory; }
    const QString &metadataPath() const { return m_metadataPath; }
    // Where the audio of an item lives.
    QString audioFilePath(const OfflineTranscriptionItem &item) const;
    // The WAV data of an item; absent when it is gone or unreadable.
    std::optional<QByteArray> audioData(const OfflineTranscriptionItem &item) const;

    Items items() const;
    // From memory, without reading the disk.
    std::optional<OfflineTranscriptionItem> item(const QUuid &id) const;

    // Keeps a recording: writes its WAV data under a new id, then adds `details` with that id,
    // its file name, the time now, the JSON of `instructionAction` and no last error or attempt.
    // Returns the item stored, or nothing when the audio could not be written.
    std::optional<OfflineTranscriptionItem> add(const QByteArray &wavData, OfflineTranscriptionItem details,
                                                const std::optional<ASRInstructionAction> &instructionAction);
    // Lets `change` amend the item's record (its id and file name stay); an unknown id changes
    // nothing.
    void amend(const QUuid &id, const std::function<void(OfflineTranscriptionItem &)> &change);
    // Removes the item and its audio file; an unknown id changes nothing. A file already gone is
    // no failure.
    void remove(const QUuid &id);

    // A name of a file directly inside the folder that may be audio: it ends in ".wav" and has no
    // path separator, so that a name read from the index can neither leave the folder nor name the
    // index.
    static bool isAudioFileName(const QString &fileName);

private:
    struct IndexRead;
    // Records a change in the unwritten changes; it is given the index as it will be written
    // without that change. It runs under the lock file when that could be taken.
    using Change = std::function<void(const Items &)>;
    // Whether an update removes what kills left in the folder first (at start).
    enum class Leftovers {
        Keep,
        Remove
    };

    IndexRead readIndex() const;
    std::optional<Items> decodeIndex(const QByteArray &content, bool *damaged) const;
    bool moveAside() const;
    // Under the lock file: what kills left in the folder, as described above.
    void removeLeftovers(const IndexRead &index) const;
    bool writeIndex(const Items &items) const;
    bool keepsToMemory() const { return m_directory.isEmpty(); }
    // Under m_mutex: writes the audio into the folder, or into memory without one.
    bool keepAudio(const OfflineTranscriptionItem &item, const QByteArray &wavData);
    // Under m_mutex: reads the index under the lock file, lets `change` record itself, and writes
    // the index as read with this store's unwritten changes applied.
    void update(const Change &change, Leftovers leftovers = Leftovers::Keep);
    Items withUnsavedChanges(Items items) const;

    const QString m_directory;
    const QString m_metadataPath;
    const RodaLogger m_logger;
    mutable std::mutex m_mutex;
    Items m_items;
    Items m_unsavedItems;                     // added here, not yet in the index on disk
    QSet<QUuid> m_unsavedRemovals;            // removed here, still in the index on disk
    QHash<QUuid, QByteArray> m_audioInMemory; // without a folder only
};
