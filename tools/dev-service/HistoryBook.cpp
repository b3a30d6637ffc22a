#include "tools/dev-service/HistoryBook.h"

#include "tools/dev-service/KeptJson.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <utility>

namespace devservice {

namespace {

QString timeText(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// The text a record counts: the polished one when there is one.
QString countedText(const DevHistoryRecord &record)
{
    return record.polishedText.value_or(record.transcriptText);
}

// Han characters count one word each, and so does every run of other letters or digits.
qint64 wordCount(const QString &text)
{
    qint64 words = 0;
    bool inRun = false;
    for (const QChar c : text) {
        const bool han = c.script() == QChar::Script_Han;
        const bool runCharacter = !han && c.isLetterOrNumber();
        words += han || (runCharacter && !inRun) ? 1 : 0;
        inRun = runCharacter;
    }
    return words;
}

QJsonObject fileMetadata(const DevHistoryRecord &record)
{
    QJsonObject paths;
    if (record.audioPath)
        paths.insert(QStringLiteral("audio"), *record.audioPath);
    QJsonObject file{{QStringLiteral("durationSeconds"), record.durationSeconds},
                     {QStringLiteral("summaryAvailable"), false},
                     {QStringLiteral("notesAvailable"), false},
                     {QStringLiteral("isInline"), record.isInline},
                     {QStringLiteral("transcriptPreview"), record.transcriptText.left(50)},
                     {QStringLiteral("originalTranscript"), record.transcriptText},
                     {QStringLiteral("artifactPaths"), paths}};
    if (record.audioPath)
        file.insert(QStringLiteral("fileName"), record.audioPath->section(QLatin1Char('/'), -1));
    if (record.polishedText)
        file.insert(QStringLiteral("polishedTranscript"), *record.polishedText);
    return file;
}

std::optional<int> positionOf(const QString &token)
{
    static const QRegularExpression form(QStringLiteral("^#(\\d+) 页/\\+$"));
    const QRegularExpressionMatch match = form.match(token);
    if (!match.hasMatch())
        return std::nullopt;
    bool isNumber = false;
    const int offset = match.captured(1).toInt(&isNumber);
    return isNumber ? std::optional(offset) : std::nullopt;
}

struct PageQuery
{
    int offset = 0;
    int limit = HistoryBook::defaultLimit;
    QString order = QStringLiteral("desc");
};

std::variant<PageQuery, QString> readQuery(const QUrlQuery &query)
{
    PageQuery read;
    if (query.hasQueryItem(QStringLiteral("cursor"))) {
        const QString cursor = query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded);
        const std::optional<int> offset = positionOf(cursor);
        if (!offset)
            return QStringLiteral("cursor \"%1\" was not handed out by the service").arg(cursor);
        read.offset = *offset;
    }
    if (query.hasQueryItem(QStringLiteral("limit"))) {
        bool isNumber = false;
        read.limit = query.queryItemValue(QStringLiteral("limit")).toInt(&isNumber);
        if (!isNumber || read.limit < 1 || read.limit > HistoryBook::maxLimit)
            return QStringLiteral("limit must be an integer from 1 to %1").arg(HistoryBook::maxLimit);
    }
    if (query.hasQueryItem(QStringLiteral("order"))) {
        read.order = query.queryItemValue(QStringLiteral("order"));
        if (read.order != QLatin1String("asc") && read.order != QLatin1String("desc"))
            return QStringLiteral("order must be asc or desc");
    }
    return read;
}

QJsonObject keptRecord(const DevHistoryRecord &record)
{
    QJsonObject fields{{QStringLiteral("id"), record.id},
                       {QStringLiteral("type"), record.type},
                       {QStringLiteral("status"), record.status},
                       {QStringLiteral("title"), record.title},
                       {QStringLiteral("session_id"), record.sessionID},
                       {QStringLiteral("device_id"), record.deviceID},
                       {QStringLiteral("request_id"), record.requestID},
                       {QStringLiteral("transcript_text"), record.transcriptText},
                       {QStringLiteral("duration_seconds"), record.durationSeconds},
                       {QStringLiteral("is_inline"), record.isInline},
                       {QStringLiteral("created_at"), timeText(record.createdAt)},
                       {QStringLiteral("updated_at"), timeText(record.updatedAt)}};
    if (record.polishedText)
        fields.insert(QStringLiteral("polished_text"), *record.polishedText);
    if (record.polishStatus)
        fields.insert(QStringLiteral("polish_status"), *record.polishStatus);
    if (record.audioPath)
        fields.insert(QStringLiteral("audio_path"), *record.audioPath);
    return fields;
}

// A time as timeText() writes it; nothing for any other text.
std::optional<QDateTime> keptTime(const QJsonObject &record, const char *key)
{
    const std::optional<QString> text = kept::text(record, key);
    const QDateTime moment = text ? QDateTime::fromString(*text, Qt::ISODateWithMs) : QDateTime();
    return moment.isValid() ? std::optional(moment.toUTC()) : std::nullopt;
}

std::optional<DevHistoryRecord> recordFromKeptJson(const QJsonValue &value)
{
    const QJsonObject fields = value.toObject();
    DevHistoryRecord record;
    const std::pair<const char *, QString *> texts[] = {
        {"id", &record.id},
        {"type", &record.type},
        {"status", &record.status},
        {"title", &record.title},
        {"session_id", &record.sessionID},
        {"device_id", &record.deviceID},
        {"request_id", &record.requestID},
        {"transcript_text", &record.transcriptText},
    };
    const bool textsRead = std::all_of(std::begin(texts), std::end(texts), [&fields](const auto &text) {
        const std::optional<QString> read = kept::text(fields, text.first);
        *text.second = read.value_or(QString());
        return read.has_value();
    });
    const std::optional<double> duration = kept::number(fields, "duration_seconds");
    const std::optional<bool> isInline = kept::flag(fields, "is_inline");
    const std::optional<QDateTime> createdAt = keptTime(fields, "created_at");
    const std::optional<QDateTime> updatedAt = keptTime(fields, "updated_at");
    const std::optional<std::optional<QString>> polishedText = kept::optionalText(fields, "polished_text");
    const std::optional<std::optional<QString>> polishStatus = kept::optionalText(fields, "polish_status");
    const std::optional<std::optional<QString>> audioPath = kept::optionalText(fields, "audio_path");
    if (!textsRead || !duration || !isInline || !createdAt || !updatedAt || !polishedText || !polishStatus || !audioPath)
        return std::nullopt;
    record.durationSeconds = *duration;
    record.isInline = *isInline;
    record.createdAt = *createdAt;
    record.updatedAt = *updatedAt;
    record.polishedText = *polishedText;
    record.polishStatus = *polishStatus;
    record.audioPath = *audioPath;
    return record;
}

} // namespace

QJsonObject DevHistoryRecord::toJson(const QString &userID) const
{
    QJsonObject record{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("sessionID"), sessionID},
                       {QStringLiteral("deviceID"), deviceID},
                       {QStringLiteral("requestID"), requestID},
                       {QStringLiteral("createdAt"), timeText(createdAt)},
                       {QStringLiteral("updatedAt"), timeText(updatedAt)},
                       {QStringLiteral("completedAt"), timeText(updatedAt)},
                       {QStringLiteral("transcriptText"), transcriptText},
                       {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("file"), fileMetadata(*this)}}}};
    bool isNumber = false;
    if (const qint64 number = userID.toLongLong(&isNumber); isNumber && number >= 0)
        record.insert(QStringLiteral("userID"), number);
    if (polishedText)
        record.insert(QStringLiteral("polishedText"), *polishedText);
    if (polishStatus)
        record.insert(QStringLiteral("polishStatus"), *polishStatus);
    return record;
}

QString HistoryBook::cursorToken(int offset)
{
    return QStringLiteral("#%1 页/+").arg(offset);
}

DevHistoryRecord HistoryBook::add(const QString &userID, DevHistoryRecord record)
{
    if (record.id.isEmpty())
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!record.createdAt.isValid())
        record.createdAt = QDateTime::currentDateTimeUtc();
    if (!record.updatedAt.isValid())
        record.updatedAt = record.createdAt;
    m_records[userID].prepend(record);
    return record;
}

QList<DevHistoryRecord> HistoryBook::records(const QString &userID) const
{
    return m_records.value(userID);
}

std::variant<QJsonObject, QString> HistoryBook::page(const QString &userID, const QUrlQuery &query) const
{
    const std::variant<PageQuery, QString> read = readQuery(query);
    if (const QString *fault = std::get_if<QString>(&read))
        return *fault;
    const PageQuery &asked = std::get<PageQuery>(read);
    QList<DevHistoryRecord> records = m_records.value(userID);
    if (asked.order == QLatin1String("asc"))
        std::reverse(records.begin(), records.end());
    QJsonArray items;
    for (qsizetype i = asked.offset; i < std::min<qsizetype>(records.size(), qsizetype(asked.offset) + asked.limit); ++i)
        items.append(records.at(i).toJson(userID));
    const std::optional<QString> next = nextCursor(asked.offset, asked.limit, asked.order, records.size());
    const QString member = cursorMember == CursorMember::NextCursor ? QStringLiteral("nextCursor") : QStringLiteral("next");
    return QJsonObject{{QStringLiteral("items"), items}, {member, next ? QJsonValue(*next) : QJsonValue(QJsonValue::Null)}};
}

std::optional<QString> HistoryBook::nextCursor(int offset, int limit, const QString &order, qsizetype total) const
{
    std::optional<int> next;
    switch (cursorFault) {
    case CursorFault::None:
        if (offset + limit < total)
            next = offset + limit;
        break;
    case CursorFault::Repeat:
        next = limit;
        break;
    case CursorFault::Alternate:
        next = offset == limit ? 2 * limit : limit;
        break;
    }
    if (!next)
        return std::nullopt;
    const QString token = cursorToken(*next);
    const QString queryString = QStringLiteral("cursor=%1&limit=%2&order=%3").arg(token).arg(limit).arg(order);
    switch (cursorForm) {
    case CursorForm::Token:
        return token;
    case CursorForm::QueryString:
        return QLatin1Char('?') + queryString;
    case CursorForm::BareQueryString:
        return queryString;
    }
    return std::nullopt;
}

QJsonArray HistoryBook::remove(const QString &userID, const QStringList &sessionIDs)
{
    QList<DevHistoryRecord> &records = m_records[userID];
    QJsonArray results;
    for (const QString &sessionID : sessionIDs) {
        const qsizetype removed = records.removeIf([&](const DevHistoryRecord &record) { return record.sessionID == sessionID; });
        results.append(
            QJsonObject{{QStringLiteral("session_id"), sessionID},
                        {QStringLiteral("status"), removed > 0 ? QStringLiteral("deleted") : QStringLiteral("not_found")}});
    }
    return results;
}

qsizetype HistoryBook::clear(const QString &userID)
{
    return m_records.take(userID).size();
}

QJsonObject HistoryBook::stats(const QString &userID) const
{
    const QList<DevHistoryRecord> records = m_records.value(userID);
    qint64 words = 0;
    qint64 characters = 0;
    double duration = 0;
    QDateTime updatedAt;
    for (const DevHistoryRecord &record : records) {
        words += wordCount(countedText(record));
        characters += countedText(record).size();
        duration += record.durationSeconds;
        if (!updatedAt.isValid() || record.updatedAt > updatedAt)
            updatedAt = record.updatedAt;
    }
    QJsonObject stats{{QStringLiteral("total_sessions"), records.size()},
                      {QStringLiteral("total_words"), words},
                      {QStringLiteral("total_characters"), characters},
                      {QStringLiteral("total_duration_seconds"), duration}};
    if (updatedAt.isValid())
        stats.insert(QStringLiteral("updated_at"), timeText(updatedAt));
    return stats;
}

QJsonArray HistoryBook::keptJson(const QString &userID) const
{
    QJsonArray records;
    for (const DevHistoryRecord &record : m_records.value(userID))
        records.append(keptRecord(record));
    return records;
}

std::optional<QList<DevHistoryRecord>> HistoryBook::fromKeptJson(const QJsonValue &records)
{
    return kept::list(records, &recordFromKeptJson);
}

void HistoryBook::restore(const QString &userID, QList<DevHistoryRecord> records)
{
    m_records.insert(userID, std::move(records));
}

} // namespace devservice
