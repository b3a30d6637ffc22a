#include "services/TranscribeHistoryItem.h"

#include "orv/OrvJSONCodingError.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>

namespace {

using Item = TranscribeHistoryItem;
using File = Item::Metadata::File;
using Meeting = Item::Metadata::Meeting;

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

QJsonObject merged(QJsonObject object, const QJsonObject &patch)
{
    for (auto member = patch.begin(); member != patch.end(); ++member)
        object.insert(member.key(), member.value());
    return object;
}

QJsonObject without(QJsonObject object, const char *key)
{
    object.remove(QLatin1String(key));
    return object;
}

// A record with the required members only, with the members of `patch` added or replaced.
QJsonObject record(const QJsonObject &patch = {})
{
    QJsonObject object{{"id", "r1"},
                       {"type", "dictation"},
                       {"status", "completed"},
                       {"title", "T"},
                       {"createdAt", "2025-01-02T03:04:05.250Z"},
                       {"updatedAt", "2025-01-02T03:04:06Z"}};
    return merged(object, patch);
}

Item minimalItem()
{
    Item item;
    item.id = QStringLiteral("r1");
    item.type = QStringLiteral("dictation");
    item.status = QStringLiteral("completed");
    item.title = QStringLiteral("T");
    item.createdAt = utc("2025-01-02T03:04:05.250Z");
    item.updatedAt = utc("2025-01-02T03:04:06Z");
    return item;
}

const QJsonObject emptyPaths;
const QJsonObject fullPaths{{"transcript", "t.txt"}, {"audio", "a.wav"}, {"summary", "s.md"}, {"notes", "n.md"}};

QJsonObject fileObject(const QJsonObject &patch = {})
{
    const QJsonObject file{
        {"summaryAvailable", false}, {"notesAvailable", true}, {"isInline", true}, {"artifactPaths", emptyPaths}};
    return merged(file, patch);
}

QJsonObject withFile(const QJsonObject &file)
{
    return {{"metadata", QJsonObject{{"file", file}}}};
}

} // namespace

TEST(TranscribeHistoryItemTest, ReadsRecordsByTheirKeys)
{
    struct Case
    {
        const char *name;
        QJsonObject patch;
        std::function<void(Item &)> expected; // applied to the minimal record's item
    };
    const Case cases[] = {
        {"the required members only", {}, [](Item &) {}},
        {"the ID spellings win over the Id ones",
         {{"sessionID", "s1"},
          {"sessionId", 5},
          {"deviceID", "d1"},
          {"deviceId", "d2"},
          {"userID", 7},
          {"userId", 8},
          {"requestID", "q1"},
          {"requestId", "q2"}},
         [](Item &item) {
             item.sessionID = QStringLiteral("s1");
             item.deviceID = QStringLiteral("d1");
             item.userID = 7;
             item.requestID = QStringLiteral("q1");
         }},
        {"the Id spellings when the ID ones are null or missing",
         {{"sessionID", QJsonValue::Null},
          {"sessionId", "s2"},
          {"deviceId", "d2"},
          {"userID", QJsonValue::Null},
          {"userId", 8},
          {"requestId", "q2"}},
         [](Item &item) {
             item.sessionID = QStringLiteral("s2");
             item.deviceID = QStringLiteral("d2");
             item.userID = 8;
             item.requestID = QStringLiteral("q2");
         }},
        {"a user id beyond 32 bits", {{"userID", 4294967296.0}}, [](Item &item) { item.userID = 4294967296ULL; }},
        {"dates with an offset, and a completion time",
         {{"createdAt", "2025-01-02T11:04:05+08:00"}, {"completedAt", "2025-01-02T03:04:07.5Z"}},
         [](Item &item) {
             item.createdAt = utc("2025-01-02T03:04:05Z");
             item.completedAt = utc("2025-01-02T03:04:07.500Z");
         }},
        {"an unreadable completion time is left out", {{"completedAt", "yesterday"}}, [](Item &) {}},
        {"the texts",
         {{"transcriptText", "raw"}, {"polishedText", "clean"}, {"polishStatus", "success"}, {"polishError", ""}},
         [](Item &item) {
             item.transcriptText = QStringLiteral("raw");
             item.polishedText = QStringLiteral("clean");
             item.polishStatus = QStringLiteral("success");
             item.polishError = QString();
         }},
        {"null metadata", {{"metadata", QJsonValue::Null}}, [](Item &) {}},
        {"empty metadata", {{"metadata", QJsonObject()}}, [](Item &) {}},
        {"null file and meeting",
         {{"metadata", QJsonObject{{"file", QJsonValue::Null}, {"meeting", QJsonValue::Null}}}},
         [](Item &) {}},
        {"a file with every member",
         withFile(fileObject({{"fileName", "a.wav"},
                              {"durationSeconds", 1.5},
                              {"transcriptPreview", "pre"},
                              {"originalTranscript", "orig"},
                              {"polishedTranscript", "pol"},
                              {"polishStatus", "failed"},
                              {"polishError", "boom"},
                              {"actionType", " translate "},
                              {"personaMask", "m"},
                              {"artifactPaths", fullPaths}})),
         [](Item &item) {
             item.metadata.file = File{
                 QStringLiteral("a.wav"),
                 1.5,
                 false,
                 true,
                 true,
                 QStringLiteral("pre"),
                 QStringLiteral("orig"),
                 QStringLiteral("pol"),
                 QStringLiteral("failed"),
                 QStringLiteral("boom"),
                 QStringLiteral(" translate "),
                 QStringLiteral("m"),
                 {QStringLiteral("t.txt"), QStringLiteral("a.wav"), QStringLiteral("s.md"), QStringLiteral("n.md")}};
         }},
        {"a file with an empty artifact paths object", withFile(fileObject()),
         [](Item &item) {
             item.metadata.file = File{};
             item.metadata.file->notesAvailable = true;
             item.metadata.file->isInline = true;
         }},
        {"a meeting",
         {{"metadata",
           QJsonObject{{"meeting",
                        QJsonObject{{"durationSeconds", 60},
                                    {"summaryAvailable", true},
                                    {"notesAvailable", false},
                                    {"finalTextPreview", "notes"},
                                    {"artifactPaths", QJsonObject{{"audio", "m.wav"}}}}}}}},
         [](Item &item) {
             item.metadata.meeting = Meeting{60.0, true, false, QStringLiteral("notes"), {}};
             item.metadata.meeting->artifactPaths.audio = QStringLiteral("m.wav");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Item expected = minimalItem();
        c.expected(expected);
        EXPECT_EQ(Item::fromJson(record(c.patch)), expected);
    }
}

TEST(TranscribeHistoryItemTest, RefusesARecordWithAMissingOrIllTypedMember)
{
    using Kind = OrvJSONCodingError::Kind;
    struct Case
    {
        const char *name;
        QJsonObject record;
        Kind kind;
    };
    const Case cases[] = {
        {"no id", without(record(), "id"), Kind::KeyNotFound},
        {"a null title", record({{"title", QJsonValue::Null}}), Kind::KeyNotFound},
        {"no creation time", without(record(), "createdAt"), Kind::KeyNotFound},
        {"a numeric status", record({{"status", 1}}), Kind::TypeMismatch},
        {"a session id that is a number", record({{"sessionID", 5}, {"sessionId", "s"}}), Kind::TypeMismatch},
        {"a user id as text", record({{"userID", "7"}}), Kind::TypeMismatch},
        {"a negative user id", record({{"userId", -1}}), Kind::TypeMismatch},
        {"a fractional user id", record({{"userID", 1.5}}), Kind::TypeMismatch},
        {"a numeric creation time", record({{"createdAt", 1700000000}}), Kind::TypeMismatch},
        {"a numeric completion time", record({{"completedAt", 1700000000}}), Kind::TypeMismatch},
        {"a text that is a number", record({{"transcriptText", 3}}), Kind::TypeMismatch},
        {"metadata that is text", record({{"metadata", "file"}}), Kind::TypeMismatch},
        {"a file without isInline", record(withFile(without(fileObject(), "isInline"))), Kind::KeyNotFound},
        {"a file without summaryAvailable", record(withFile(without(fileObject(), "summaryAvailable"))), Kind::KeyNotFound},
        {"a file without notesAvailable", record(withFile(without(fileObject(), "notesAvailable"))), Kind::KeyNotFound},
        {"a file without artifactPaths", record(withFile(without(fileObject(), "artifactPaths"))), Kind::KeyNotFound},
        {"a file duration as text", record(withFile(fileObject({{"durationSeconds", "1.5"}}))), Kind::TypeMismatch},
        {"an artifact path that is a number", record(withFile(fileObject({{"artifactPaths", QJsonObject{{"audio", 1}}}}))),
         Kind::TypeMismatch},
        {"a meeting without flags", record({{"metadata", QJsonObject{{"meeting", QJsonObject{{"artifactPaths", emptyPaths}}}}}}),
         Kind::KeyNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Item::fromJson(c.record);
            ADD_FAILURE() << "the record was read";
        } catch (const OrvJSONCodingError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

// A creation or update time in another form names the text it could not read.
TEST(TranscribeHistoryItemTest, AnUnreadableTimeIsReportedWithItsText)
{
    for (const char *key : {"createdAt", "updatedAt"}) {
        for (const char *text : {"2025-01-02 03:04:05Z", "2025-01-02T03:04:05", "2025-01-02T03:04:05+0800"}) {
            SCOPED_TRACE(std::string(key) + " " + text);
            try {
                Item::fromJson(record({{QLatin1String(key), QLatin1String(text)}}));
                ADD_FAILURE() << "the record was read";
            } catch (const OrvJSONCodingError &error) {
                EXPECT_EQ(error.kind(), OrvJSONCodingError::Kind::DataCorrupted);
                EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid date format: ") + QLatin1String(text));
            }
        }
    }
}
