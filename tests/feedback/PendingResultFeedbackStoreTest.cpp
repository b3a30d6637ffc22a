#include "feedback/PendingResultFeedbackStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

PendingResultFeedbackItem fullItem()
{
    PendingResultFeedbackItem item;
    item.id = QUuid::createUuid();
    item.historyID = QUuid::createUuid();
    item.userID = QStringLiteral("user-1");
    item.sessionID = QStringLiteral("session-1");
    item.requestID = QStringLiteral("request-1");
    item.transcriptText = QStringLiteral("转写");
    item.feedbackText = QStringLiteral("wrong word");
    item.idealResultText = QString();
    item.appName = QStringLiteral("Editor");
    item.historyTimestamp = QDateTime::fromMSecsSinceEpoch(978'307'200'500, Qt::UTC);
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1'740'816'930'123, Qt::UTC);
    item.logs = QList<FeedbackLogEntry>{{QStringLiteral("id"), QStringLiteral("dictation"), QStringLiteral("t"),
                                         QStringLiteral("s"), QStringLiteral("2025-03-01T08:15:30.123Z")}};
    item.logsText = QStringLiteral("1. log");
    item.capturedExtra = QMap<QString, QString>{{QStringLiteral("diag_network_status"), QStringLiteral("online")}};
    item.lastAttemptAt = item.createdAt.addSecs(60);
    item.retryCount = 2;
    item.lastError = QStringLiteral("offline");
    return item;
}

PendingResultFeedbackItem bareItem()
{
    PendingResultFeedbackItem item;
    item.id = QUuid::createUuid();
    item.historyID = QUuid::createUuid();
    item.transcriptText = QStringLiteral("text");
    item.feedbackText = QStringLiteral("feedback");
    item.historyTimestamp = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    item.createdAt = item.historyTimestamp;
    return item;
}

// The item written after `id` in the alternating array.
QJsonObject writtenItem(const QJsonArray &array, const QUuid &id)
{
    for (qsizetype i = 0; i + 1 < array.size(); i += 2) {
        if (array.at(i).toString() == id.toString(QUuid::WithoutBraces).toUpper())
            return array.at(i + 1).toObject();
    }
    return {};
}

} // namespace

class PendingResultFeedbackStoreTest : public ::testing::Test
{
protected:
    TestEnvironment environment;
};

TEST_F(PendingResultFeedbackStoreTest, TheQueueIsWrittenAsIdsAndItemsAndReadBackWhole)
{
    const PendingResultFeedbackItem full = fullItem();
    const PendingResultFeedbackItem bare = bareItem();
    {
        PendingResultFeedbackStore store(environment.root());
        EXPECT_EQ(store.metadataPath(), environment.root() + QStringLiteral("/Pellin/PendingFeedback/items.json"));
        EXPECT_TRUE(store.items().isEmpty());
        store.insert(full);
        store.insert(bare);
        store.persist();
    }
    PendingResultFeedbackStore reloaded(environment.root());
    EXPECT_EQ(reloaded.items().value(full.id), full);
    EXPECT_EQ(reloaded.items().value(bare.id), bare);

    const QJsonArray array = QJsonDocument::fromJson(testsupport::readFile(reloaded.metadataPath())).array();
    ASSERT_EQ(array.size(), 4);
    const QJsonObject written = writtenItem(array, full.id);
    EXPECT_EQ(written.value(QStringLiteral("historyID")).toString(), full.historyID.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_DOUBLE_EQ(written.value(QStringLiteral("historyTimestamp")).toDouble(), 0.5); // seconds since 2001
    EXPECT_EQ(written.value(QStringLiteral("idealResultText")), QJsonValue(QString()));
    EXPECT_EQ(writtenItem(array, bare.id).keys(),
              (QStringList{"createdAt", "feedbackText", "historyID", "historyTimestamp", "id", "retryCount", "transcriptText"}));
}

TEST_F(PendingResultFeedbackStoreTest, ADamagedQueueIsKeptAsideAndTheNextChangeWritesAValidOne)
{
    const QString folder = environment.root() + QStringLiteral("/Pellin/PendingFeedback");
    QDir().mkpath(folder);
    for (const QByteArray &damaged : {QByteArray("{\"half"), QByteArray("{\"items\": []}"), QByteArray("42")}) {
        SCOPED_TRACE(damaged.toStdString());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/items.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        LogCapture log;
        PendingResultFeedbackStore store(environment.root());
        EXPECT_TRUE(store.items().isEmpty());
        const QStringList aside = QDir(folder).entryList({QStringLiteral("items.json.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(testsupport::readFile(folder + QLatin1Char('/') + aside.constFirst()), damaged);
        EXPECT_TRUE(log.allText().contains(aside.constFirst()));

        const PendingResultFeedbackItem item = bareItem();
        store.insert(item);
        store.persist();
        EXPECT_EQ(PendingResultFeedbackStore(environment.root()).items().keys(), QList<QUuid>{item.id});
    }
}

TEST_F(PendingResultFeedbackStoreTest, ABadItemIsKeptAsStoredAndTheGoodOnesStayQueued)
{
    const PendingResultFeedbackItem first = fullItem();
    const PendingResultFeedbackItem second = bareItem();
    const auto withMember = [](const char *key, const QJsonValue &value) {
        PendingResultFeedbackItem item = bareItem();
        QJsonObject json = item.toJson();
        json.insert(QLatin1String(key), value);
        return QJsonArray{PendingResultFeedbackItem::uuidText(item.id), json};
    };
    const struct
    {
        const char *name;
        QJsonArray bad;
    } cases[] = {
        {"creation date far out of range", withMember("createdAt", 1e300)},
        {"history date far out of range", withMember("historyTimestamp", -9.3e18)},
        {"member of another type", withMember("retryCount", QStringLiteral("twice"))},
        {"item that is no object", QJsonArray{PendingResultFeedbackItem::uuidText(QUuid::createUuid()), 3}},
        {"key that is no UUID", QJsonArray{QStringLiteral("not a uuid"), bareItem().toJson()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(environment.root() + QStringLiteral("/Pellin")).removeRecursively();
        QString path;
        {
            PendingResultFeedbackStore store(environment.root());
            path = store.metadataPath();
        }
        QJsonArray stored{PendingResultFeedbackItem::uuidText(first.id), first.toJson()};
        for (const QJsonValue &value : c.bad)
            stored.append(value);
        stored.append(PendingResultFeedbackItem::uuidText(second.id));
        stored.append(second.toJson());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(stored).toJson());
        file.close();

        LogCapture log;
        PendingResultFeedbackStore store(environment.root());
        EXPECT_EQ(store.items().value(first.id), first);
        EXPECT_EQ(store.items().value(second.id), second);
        EXPECT_EQ(store.items().size(), 2);
        EXPECT_TRUE(log.allText().contains(QStringLiteral("1 unreadable kept in the queue file"))) << qPrintable(log.allText());
        EXPECT_TRUE(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("items.json.damaged-*")}).isEmpty());

        // The next write keeps the bad item exactly as it was stored, after the queued ones.
        store.remove(first.id);
        store.persist();
        const QJsonArray written = QJsonDocument::fromJson(testsupport::readFile(path)).array();
        QJsonArray expected{PendingResultFeedbackItem::uuidText(second.id), second.toJson()};
        for (const QJsonValue &value : c.bad)
            expected.append(value);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(PendingResultFeedbackStore(environment.root()).items().keys(), QList<QUuid>{second.id});
    }
}

// The queue's start removes the copy that a write killed before its rename left, and keeps the
// user's own copies of the queue file.
TEST_F(PendingResultFeedbackStoreTest, OnlyTheCopyOfAKilledWriteIsRemovedAtStart)
{
    const PendingResultFeedbackItem item = bareItem();
    QString path;
    {
        PendingResultFeedbackStore store(environment.root());
        store.insert(item);
        store.persist();
        path = store.metadataPath();
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList users{QStringLiteral("items.json.backup"), QStringLiteral("items.json.before"),
                            QStringLiteral("items.json.DzZOLr")};
    for (const QString &name : users + QStringList{QStringLiteral("items.json.vendral-unfinished-DzZOLr")}) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[]");
    }

    const PendingResultFeedbackStore store(environment.root());

    EXPECT_EQ(store.items().keys(), QList<QUuid>{item.id});
    QStringList remaining = QDir(folder).entryList(QDir::Files);
    QStringList expected = users + QStringList{QStringLiteral("items.json")};
    remaining.sort();
    expected.sort();
    EXPECT_EQ(remaining.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}
