#include "speech/OfflineRecordingStore.h"

#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// Another writer holds the lock only for one read and one write of the index, and of one
// recording's audio.
constexpr std::chrono::milliseconds lockTimeout = 10s;
// A writer killed between making the lock file and writing its process id into it leaves a file
// that only its age shows to be stale, after 30 s by default: longer than a start waits. A live
// writer keeps its lock file locked, which no age breaks.
constexpr std::chrono::milliseconds staleLockAge = 1s;

// A damaged index moved aside is "items.json" + this + the time.
const QString asideMark = QStringLiteral(".damaged-");

// The one form of name the store gives a recording's audio.
QString recordingFileName(const QUuid &id)
{
    return OfflineTranscriptionItem::idText(id) + QStringLiteral(".wav");
}

// Whether the store gave the name: "take.wav", a lower-case id or an id in braces are someone
// else's.
bool isRecordingFileName(const QString &fileName)
{
    const QUuid id = QUuid::fromString(fileName.section(QLatin1Char('.'), 0, 0));
    return !id.isNull() && recordingFileName(id) == fileName;
}

} // namespace

// The index as the disk holds it. `items` is absent when the file exists but could not be read.
struct OfflineRecordingStore::IndexRead
{
    std::optional<Items> items;
    bool writable = true;  // false: writing would replace an index nobody has seen
    bool rewrite = false;  // entries were left out and the old index moved aside
    bool complete = false; // `items` holds every entry of the index on disk, or there is none
};

OfflineRecordingStore::OfflineRecordingStore(const QString &baseFolder)
    : m_directory(baseFolder.isEmpty() ? QString() : QDir(baseFolder).filePath(QStringLiteral("Pellin/OfflineTranscriptions")))
    , m_metadataPath(keepsToMemory() ? QString() : QDir(m_directory).filePath(QStringLiteral("items.json")))
    , m_logger(QStringLiteral("asr.offline"))
{
    if (keepsToMemory()) {
        m_logger.error(
            QStringLiteral("No data folder: recordings whose recognition failed are kept in memory for this run only"));
        return;
    }
    PrivateFiles::makeFolder(m_directory);
    PrivateFiles::tightenFiles(m_directory);
    std::lock_guard guard(m_mutex);
    update([](const Items &) {}, Leftovers::Remove);
}

QString OfflineRecordingStore::standardBaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString OfflineRecordingStore::audioFilePath(const OfflineTranscriptionItem &item) const
{
    return QDir(m_directory).filePath(item.fileName);
}

std::optional<QByteArray> OfflineRecordingStore::audioData(const OfflineTranscriptionItem &item) const
{
    if (keepsToMemory()) {
        std::lock_guard guard(m_mutex);
        const auto it = m_audioInMemory.constFind(item.id);
        return it == m_audioInMemory.constEnd() ? std::nullopt : std::optional(*it);
    }
    QFile file(audioFilePath(item));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

OfflineRecordingStore::Items OfflineRecordingStore::items() const
{
    std::lock_guard guard(m_mutex);
    return m_items;
}

std::optional<OfflineTranscriptionItem> OfflineRecordingStore::item(const QUuid &id) const
{
    std::lock_guard guard(m_mutex);
    const auto it = m_items.constFind(id);
    return it == m_items.constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<OfflineTranscriptionItem> OfflineRecordingStore::add(const QByteArray &wavData, OfflineTranscriptionItem details,
                                                                   const std::optional<ASRInstructionAction> &instructionAction)
{
    details.id = QUuid::createUuid();
    details.fileName = recordingFileName(details.id);
    details.createdAt = QDateTime::currentDateTimeUtc();
    details.instructionActionData.reset();
    if (instructionAction)
        details.instructionActionData = QJsonDocument(instructionAction->toJson()).toJson(QJsonDocument::Compact);
    details.lastError.reset();
    details.lastAttemptAt.reset();
    std::lock_guard guard(m_mutex);
    bool kept = false;
    // The audio is written under the lock with its entry: a store that starts meanwhile never
    // finds it unnamed and takes it for a leftover.
    update([this, &details, &wavData, &kept](const Items &) {
        kept = keepAudio(details, wavData);
        if (!kept)
            return;
        m_unsavedItems.insert(details.id, details);
        m_unsavedRemovals.remove(details.id);
    });
    return kept ? std::optional(details) : std::nullopt;
}

bool OfflineRecordingStore::keepAudio(const OfflineTranscriptionItem &item, const QByteArray &wavData)
{
    if (keepsToMemory()) {
        m_audioInMemory.insert(item.id, wavData);
        return true;
    }
    QString error;
    if (PrivateFiles::write(audioFilePath(item), wavData, &error))
        return true;
    m_logger.error(QStringLiteral("OfflineRecordingStore audio write error: ") + error);
    return false;
}

void OfflineRecordingStore::amend(const QUuid &id, const std::function<void(OfflineTranscriptionItem &)> &change)
{
    std::lock_guard guard(m_mutex);
    update([this, &id, &change](const Items &current) {
        const auto it = current.constFind(id);
        if (it == current.constEnd())
            return;
        OfflineTranscriptionItem amended = *it;
        change(amended);
        amended.id = it->id;
        amended.fileName = it->fileName;
        if (amended != *it)
            m_unsavedItems.insert(id, amended);
    });
}

void OfflineRecordingStore::remove(const QUuid &id)
{
    std::optional<OfflineTranscriptionItem> removed;
    {
        std::lock_guard guard(m_mutex);
        update([this, &id, &removed](const Items &current) {
            const auto it = current.constFind(id);
            if (it == current.constEnd())
                return;
            removed = *it;
            m_unsavedItems.remove(id);
            m_unsavedRemovals.insert(id);
        });
    }
    if (!removed)
        return;
    if (keepsToMemory()) {
        std::lock_guard guard(m_mutex);
        m_audioInMemory.remove(id);
    } else {
        QFile::remove(audioFilePath(*removed));
    }
}

bool OfflineRecordingStore::isAudioFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".wav")) && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QChar(u'\0'));
}

void OfflineRecordingStore::update(const Change &change, Leftovers leftovers)
{
    if (keepsToMemory()) {
        change(m_items);
        m_items = withUnsavedChanges(m_items);
        m_unsavedItems.clear();
        m_unsavedRemovals.clear();
        return;
    }
    QLockFile lock(m_metadataPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(staleLockAge);
    const bool locked = lock.tryLock(lockTimeout);
    const IndexRead index = locked ? readIndex() : IndexRead{.items = std::nullopt, .writable = false};
    // Writers write the folder's files under this lock, so none is writing now: what lies there
    // unfinished or unnamed, nobody is about to finish or name.
    if (locked && leftovers == Leftovers::Remove)
        removeLeftovers(index);
    // An index that could not be read is taken to be what this store saw last.
    const Items onDisk = index.items.value_or(m_items);
    change(withUnsavedChanges(onDisk));
    m_items = withUnsavedChanges(onDisk);
    if (m_unsavedItems.isEmpty() && m_unsavedRemovals.isEmpty() && !index.rewrite)
        return;
    if (!index.writable) {
        const QString reason = locked ? QStringLiteral("the index on disk could not be read or kept aside")
                                      : QStringLiteral("the index could not be locked");
        m_logger.error(QStringLiteral("OfflineRecordingStore persist error: ") + reason);
        return;
    }
    if (writeIndex(m_items)) {
        m_unsavedItems.clear();
        m_unsavedRemovals.clear();
    }
}

OfflineRecordingStore::Items OfflineRecordingStore::withUnsavedChanges(Items items) const
{
    for (auto it = m_unsavedItems.cbegin(); it != m_unsavedItems.cend(); ++it)
        items.insert(it.key(), it.value());
    for (const QUuid &id : std::as_const(m_unsavedRemovals))
        items.remove(id);
    return items;
}

OfflineRecordingStore::IndexRead OfflineRecordingStore::readIndex() const
{
    QFile file(m_metadataPath);
    if (!file.exists())
        return {.items = Items(), .complete = true};
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_logger.error(QStringLiteral("Could not read the offline index %1: %2").arg(m_metadataPath, file.errorString()));
        return {.items = std::nullopt, .writable = false};
    }
    bool damaged = false;
    std::optional<Items> items = decodeIndex(content, &damaged);
    if (!damaged)
        return {.items = std::move(items), .complete = true};
    const bool movedAside = moveAside();
    return {.items = items.value_or(Items()), .writable = movedAside, .rewrite = movedAside && items.has_value()};
}

std::optional<OfflineRecordingStore::Items> OfflineRecordingStore::decodeIndex(const QByteArray &content, bool *damaged) const
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        m_logger.error(QStringLiteral("The offline index is not readable JSON"));
        *damaged = true;
        return std::nullopt;
    }
    Items items;
    const QJsonObject entries = document.object();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        QString problem;
        try {
            const OfflineTranscriptionItem item = OfflineTranscriptionItem::fromJson(it.value().toObject());
            if (QUuid::fromString(it.key()) != item.id)
                problem = QStringLiteral("its key is not its id");
            else if (!isAudioFileName(item.fileName))
                problem = QStringLiteral("its file name is not a file of the folder");
            else
                items.insert(item.id, item);
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
        if (!problem.isEmpty()) {
            m_logger.error(QStringLiteral("Offline index entry %1 left out: %2").arg(it.key(), problem));
            *damaged = true;
        }
    }
    return items;
}

bool OfflineRecordingStore::moveAside() const
{
    const QString stem = m_metadataPath + asideMark
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    QString aside = stem;
    for (int attempt = 1; QFile::exists(aside); ++attempt)
        aside = stem + QLatin1Char('-') + QString::number(attempt);
    if (!QFile::rename(m_metadataPath, aside)) {
        m_logger.error(QStringLiteral("The damaged offline index could not be moved aside; it is not written over"));
        return false;
    }
    m_logger.error(QStringLiteral("The damaged offline index was moved to ") + aside);
    return true;
}

void OfflineRecordingStore::removeLeftovers(const IndexRead &index) const
{
    PrivateFiles::removeUnfinishedWrites(m_metadataPath);
    const QDir folder(m_directory);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // An index not known whole may name any recording, and one set aside may be taken back.
    const QString asideName = QFileInfo(m_metadataPath).fileName() + asideMark;
    const bool indexKnown = index.complete
        && std::none_of(names.cbegin(), names.cend(), [&asideName](const QString &name) { return name.startsWith(asideName); });
    QSet<QString> named;
    for (const OfflineTranscriptionItem &item : index.items.value_or(Items()))
        named.insert(item.fileName);
    for (const QString &name : names) {
        // An unfinished copy of a recording never had its entry written: the entry follows the audio.
        if (const std::optional<QString> written = PrivateFiles::unfinishedWriteOf(name)) {
            if (isRecordingFileName(*written))
                QFile::remove(folder.filePath(name));
        } else if (indexKnown && isRecordingFileName(name) && !named.contains(name) && QFile::remove(folder.filePath(name))) {
            m_logger.info(QStringLiteral("Offline recording %1 removed: the index does not name it").arg(name));
        }
    }
}

bool OfflineRecordingStore::writeIndex(const Items &items) const
{
    QJsonObject entries;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        entries.insert(OfflineTranscriptionItem::idText(it.key()), it.value().toJson());
    QString error;
    if (PrivateFiles::write(m_metadataPath, QJsonDocument(entries).toJson(QJsonDocument::Compact), &error))
        return true;
    m_logger.error(QStringLiteral("OfflineRecordingStore persist error: ") + error);
    return false;
}
