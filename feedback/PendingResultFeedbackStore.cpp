#include "feedback/PendingResultFeedbackStore.h"

#include "orv/OrvJSONCodingError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcPendingFeedback, "com.kesto.agent.feedback.pending", QtInfoMsg)

// Throws OrvJSONCodingError for anything but the alternating array of ids and items.
PendingResultFeedbackStore::Items decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() % 2 != 0)
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("the queue is not an array of ids and items"));
    const QJsonArray array = document.array();
    PendingResultFeedbackStore::Items items;
    for (qsizetype i = 0; i < array.size(); i += 2) {
        const QUuid id = QUuid::fromString(array.at(i).toString());
        if (id.isNull())
            throw OrvJSONCodingError::dataCorrupted(QStringLiteral("a key of the queue is not a UUID"));
        items.insert(id, PendingResultFeedbackItem::fromJson(array.at(i + 1)));
    }
    return items;
}

QByteArray encode(const PendingResultFeedbackStore::Items &items)
{
    QJsonArray array;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        array.append(PendingResultFeedbackItem::uuidText(it.key()));
        array.append(it.value().toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

PendingResultFeedbackStore::PendingResultFeedbackStore(const QString &baseFolder)
    : m_directory(QDir(baseFolder).filePath(QStringLiteral("Pellin/PendingFeedback")))
    , m_metadataPath(QDir(m_directory).filePath(QStringLiteral("items.json")))
{
    QDir().mkpath(m_directory);
    load();
}

QString PendingResultFeedbackStore::standardBaseFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QDir::tempPath() : data;
}

void PendingResultFeedbackStore::persist()
{
    if (!m_writable) {
        qCWarning(lcPendingFeedback) << "PendingResultFeedbackStore persist error: the unreadable queue file was not moved aside";
        return;
    }
    QSaveFile file(m_metadataPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(m_items)) < 0 || !file.commit())
        qCWarning(lcPendingFeedback).noquote() << "PendingResultFeedbackStore persist error:" << file.errorString();
}

void PendingResultFeedbackStore::load()
{
    QFile file(m_metadataPath);
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw OrvJSONCodingError::dataCorrupted(file.errorString());
        m_items = decode(file.readAll());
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
