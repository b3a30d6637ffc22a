#include "feedback/PendingResultFeedbackStore.h"

#include "orv/OrvJSONCodingError.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcPendingFeedback, "com.kesto.agent.feedback.pending", QtInfoMsg)

struct DecodedQueue
{
    PendingResultFeedbackStore::Items items;
    QJsonArray unreadable; // the id-and-item pairs that could not be read, as stored
};

std::optional<PendingResultFeedbackItem> decodeItem(const QJsonValue &id, const QJsonValue &item)
{
    if (QUuid::fromString(id.toString()).isNull())
        return std::nullopt;
    try {
        return PendingResultFeedbackItem::fromJson(item);
    } catch (const OrvJSONCodingError &) {
        return std::nullopt;
    }
}

// Throws OrvJSONCodingError for anything but an array; in the array each pair of an id and an item
// is read on its own, so one bad item leaves the others queued.
DecodedQueue decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("the queue is not an array of ids and items"));
    const QJsonArray array = document.array();
    DecodedQueue queue;
    for (qsizetype i = 0; i < array.size(); i += 2) {
        const QJsonValue id = array.at(i);
        const QJsonValue item = i + 1 < array.size() ? array.at(i + 1) : QJsonValue(QJsonValue::Undefined);
        if (const std::optional<PendingResultFeedbackItem> read = decodeItem(id, item)) {
            queue.items.insert(QUuid::fromString(id.toString()), *read);
            continue;
        }
        queue.unreadable.append(id);
        if (!item.isUndefined())
            queue.unreadable.append(item);
    }
    return queue;
}

// The unreadable pairs go after the items, as they were stored.
QByteArray encode(const PendingResultFeedbackStore::Items &items, const QJsonArray &unreadable)
{
    QJsonArray array;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        array.append(PendingResultFeedbackItem::uuidText(it.key()));
        array.append(it.value().toJson());
    }
    for (const QJsonValue &value : unreadable)
        array.append(value);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

PendingResultFeedbackStore::PendingResultFeedbackStore(const QString &baseFolder)
    : m_directory(baseFolder.isEmpty() ? QString() : QDir(baseFolder).filePath(QStringLiteral("Pellin/PendingFeedback")))
    , m_metadataPath(m_directory.isEmpty() ? QString() : QDir(m_directory).filePath(QStringLiteral("items.json")))
{
    if (m_directory.isEmpty()) {
        qCWarning(lcPendingFeedback) << "No data folder: pending result feedback is kept in memory for this run only";
        return;
    }
    PrivateFiles::makeFolder(m_directory);
    PrivateFiles::tightenFiles(m_directory);
    PrivateFiles::removeUnfinishedWrites(m_metadataPath);
    load();
}

QString PendingResultFeedbackStore::standardBaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void PendingResultFeedbackStore::persist()
{
    if (m_directory.isEmpty())
        return;
    if (!m_writable) {
        qCWarning(lcPendingFeedback) << "PendingResultFeedbackStore persist error: the unreadable queue file was not moved aside";
        return;
    }
    if (QString error; !PrivateFiles::write(m_metadataPath, encode(m_items, m_unreadable), &error))
        qCWarning(lcPendingFeedback).noquote() << "PendingResultFeedbackStore persist error:" << error;
}

void PendingResultFeedbackStore::load()
{
    QFile file(m_metadataPath);
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw OrvJSONCodingError::dataCorrupted(file.errorString());
        DecodedQueue queue = decode(file.readAll());
        m_items = std::move(queue.items);
        m_unreadable = std::move(queue.unreadable);
        if (!m_unreadable.isEmpty())
            qCWarning(lcPendingFeedback).noquote()
                << "Pending feedback queue:" << m_items.size() << "items read," << (m_unreadable.size() + 1) / 2
                << "unreadable kept in the queue file as stored";
    } catch (const std::exception &error) {
        file.close();
        qCWarning(lcPendingFeedback).noquote() << "The pending feedback queue could not be read:" << error.what();
        m_writable = moveAside();
    }
}

bool PendingResultFeedbackStore::moveAside()
{
    const QString stem = m_metadataPath + QStringLiteral(".damaged-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    QString aside = stem;
    for (int attempt = 1; QFile::exists(aside); ++attempt)
        aside = stem + QLatin1Char('-') + QString::number(attempt);
    if (!QFile::rename(m_metadataPath, aside)) {
        qCWarning(lcPendingFeedback) << "The unreadable pending feedback queue could not be moved aside; it is not written over";
        return false;
    }
    qCWarning(lcPendingFeedback).noquote() << "The unreadable pending feedback queue was moved to" << aside;
    return true;
}
