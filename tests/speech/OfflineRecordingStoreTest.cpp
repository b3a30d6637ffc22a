#include "speech/OfflineRecordingStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

#include <thread>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

OfflineTranscriptionItem details(const QString &sessionID)
{
    OfflineTranscriptionItem item;
    item.sessionID = sessionID;
    item.duration = 1.5;
    item.sampleRate = 16000;
    item.channelCount = 1;
    item.appName = QStringLiteral("Editor");
    item.behavior = QStringLiteral("inject");
    item.canRequestInlinePolish = true;
    return item;
}

// The index files set aside in the store's folder.
QStringList asideFiles(const OfflineRecordingStore &store)
{
    return QDir(store.directory()).entryList({QStringLiteral("items.json.damaged-*")}, QDir::Files);
}

// One entry as the index holds it, for hand-made indexes.
QJsonObject entry(const QString &id, const QString &fileName)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sessionID"), QStringLiteral("s")},
            {QStringLiteral("createdAt"), 1000.5},
            {QStringLiteral("duration"), 2},
            {QStringLiteral("sampleRate"), 16000},
            {QStringLiteral("channelCount"), 1},
            {QStringLiteral("fileName"), fileName}};
}

class OfflineRecordingStoreTest : public ::testing::Test
{
protected:
    QString folder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Pellin/OfflineTranscriptions");
    }
    QString indexPath() const { return folder() + QStringLiteral("/items.json"); }

    TestEnvironment environment;
    LogCapture log;
};

} // namespace

TEST_F(OfflineRecordingStoreTest, StartsEmptyAndMakesItsFolderInTheDataFolder)
{
    const OfflineRecordingStore store;
    EXPECT_EQ(store.directory(), folder());
    EXPECT_EQ(store.metadataPath(), indexPath());
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(QFile::exists(indexPath()));
}

TEST_F(OfflineRecordingStoreTest, AKeptRecordingReadsBackInANewStore)
{
    const QByteArray wav("RIFF-bytes-of-a-clip");
    ASRInstructionAction action;
    action.type = QStringLiteral("persona");
    OfflineTranscriptionItem given = details(QStringLiteral("session-1"));
    given.lastError = QStringLiteral("stale");

    OfflineRecordingStore store;
    const std::optional<OfflineTranscriptionItem> added = store.add(wav, given, action);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->fileName, OfflineTranscriptionItem::idText(added->id) + QStringLiteral(".wav"));
    EXPECT_EQ(added->lastError, std::nullopt);
    EXPECT_EQ(QJsonDocument::fromJson(*added->instructionActionData).object(), action.toJson());
    EXPECT_EQ(fileBytes(store.audioFilePath(*added)), wav);
    EXPECT_EQ(store.item(added->id), added);

    const OfflineRecordingStore reopened;
    EXPECT_EQ(reopened.items(), (OfflineRecordingStore::Items{{added->id, *added}}));
}

TEST_F(OfflineRecordingStoreTest, TheIndexHoldsEachItemUnderItsIdWithTheFieldNamesAsKeys)
{
    OfflineRecordingStore store;
    const OfflineTranscriptionItem added = *store.add("wav", details(QStringLiteral("s")), std::nullopt);

    const QJsonObject index = QJsonDocument::fromJson(fileBytes(indexPath())).object();
    const QString id = OfflineTranscriptionItem::idText(added.id);
    ASSERT_EQ(index.keys(), QStringList{id});
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(id.size(), 36);
    const QJsonObject item = index.value(id).toObject();
    QStringList keys = item.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"appName", "behavior", "canRequestInlinePolish", "channelCount", "createdAt", "duration", "fileName",
                           "id", "sampleRate", "sessionID"}));
    const double secondsSince2001 = double(added.createdAt.toSecsSinceEpoch() - 978307200);
    EXPECT_NEAR(item.value(QStringLiteral("createdAt")).toDouble(), secondsSince2001, 1.0);
}

TEST_F(OfflineRecordingStoreTest, OptionalKeysRoundTripAndAMissingPolishFlagReadsFalse)
{
    OfflineTranscriptionItem item = details(QStringLiteral("s"));
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    item.fileName = QStringLiteral("a.wav");
    item.requestID = QStringLiteral("r");
    item.targetBundleID = QStringLiteral("org.editor");
    item.instructionActionData = QByteArray("{\"type\":\"x\"}");
    item.lastError = QStringLiteral("timeout");
    item.lastAttemptAt = QDateTime::fromMSecsSinceEpoch(1700000001999, Qt::UTC);
    EXPECT_EQ(OfflineTranscriptionItem::fromJson(item.toJson()), item);

    QJsonObject withoutFlag = entry(OfflineTranscriptionItem::idText(item.id), QStringLiteral("a.wav"));
    withoutFlag.insert(QStringLiteral("unknown"), true);
    EXPECT_FALSE(OfflineTranscriptionItem::fromJson(withoutFlag).canRequestInlinePolish);
}

TEST_F(OfflineRecordingStoreTest, RemoveDeletesTheItemAndItsAudio)
{
    OfflineRecordingStore store;
    const OfflineTranscriptionItem kept = *store.add("one", details(QStringLiteral("a")), std::nullopt);
    const OfflineTranscriptionItem gone = *store.add("two", details(QStringLiteral("b")), std::nullopt);

    store.remove(gone.id);
    EXPECT_EQ(store.item(gone.id), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.audioFilePath(gone)));
    EXPECT_TRUE(QFile::exists(store.audioFilePath(kept)));
    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{kept.id});

    // Its audio already deleted, the item still goes.
    QFile::remove(store.audioFilePath(kept));
    store.remove(kept.id);
    EXPECT_TRUE(OfflineRecordingStore().items().isEmpty());
}

TEST_F(OfflineRecordingStoreTest, RemovingAnUnknownIdChangesNothing)
{
    OfflineRecordingStore store;
    const OfflineTranscriptionItem kept = *store.add("one", details(QStringLiteral("a")), std::nullopt);
    const QByteArray index = fileBytes(indexPath());
    const QDateTime written = QFileInfo(indexPath()).lastModified();

    store.remove(QUuid::createUuid());
    EXPECT_EQ(store.items().keys(), QList<QUuid>{kept.id});
    EXPECT_EQ(fileBytes(indexPath()), index);
    EXPECT_EQ(QFileInfo(indexPath()).lastModified(), written);
}

TEST_F(OfflineRecordingStoreTest, AnIndexThatIsNotJSONIsKeptAsideAndTheStoreStartsEmpty)
{
    const QByteArray damaged("{\"not\": json");
    testsupport::writeFile(indexPath(), damaged);

    OfflineRecordingStore store;
    EXPECT_TRUE(store.items().isEmpty());
    const QStringList aside = asideFiles(store);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(QDir(store.directory()).filePath(aside.first())), damaged);
    EXPECT_TRUE(log.allText().contains(aside.first())) << log.allText().toStdString();

    const OfflineTranscriptionItem added = *store.add("wav", details(QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{added.id});
    EXPECT_EQ(asideFiles(store).size(), 1);
}

TEST_F(OfflineRecordingStoreTest, BadEntriesAreLeftOutAndTheGoodOnesStay)
{
    const QString good = OfflineTranscriptionItem::idText(QUuid::createUuid());
    const auto id = [] { return OfflineTranscriptionItem::idText(QUuid::createUuid()); };
    QJsonObject noFileName = entry(id(), QStringLiteral("x.wav"));
    noFileName.remove(QStringLiteral("fileName"));
    const QString noFileNameId = noFileName.value(QStringLiteral("id")).toString();
    QJsonObject index{{good, entry(good, good + QStringLiteral(".wav"))}, {noFileNameId, noFileName}};
    for (const QString &fileName : {QStringLiteral("../x.wav"), QStringLiteral("/tmp/x.wav"), QStringLiteral("items.json"),
                                    QStringLiteral("sub/x.wav"), QStringLiteral("")}) {
        const QString badId = id();
        index.insert(badId, entry(badId, fileName));
    }
    const QString wrongKey = id();
    index.insert(wrongKey, entry(id(), QStringLiteral("y.wav")));
    const QString notAnObject = id();
    index.insert(notAnObject, 5);
    const QByteArray original = QJsonDocument(index).toJson();
    testsupport::writeFile(indexPath(), original);
    // The file a crafted name points at, one level above the store's folder.
    testsupport::writeFile(folder() + QStringLiteral("/../x.wav"), "outside");

    OfflineRecordingStore store;
    ASSERT_EQ(store.items().size(), 1);
    const OfflineTranscriptionItem kept = store.items().begin().value();
    EXPECT_EQ(OfflineTranscriptionItem::idText(kept.id), good);

    const QStringList aside = asideFiles(store);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(QDir(store.directory()).filePath(aside.first())), original);
    // The readable entry is written back at once, so the damage is kept aside only once.
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes(indexPath())).object().keys(), QStringList{good});
    EXPECT_EQ(OfflineRecordingStore().items().size(), 1);
    EXPECT_EQ(asideFiles(store).size(), 1);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("left out"))) << log.allText().toStdString();

    store.remove(kept.id);
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/../x.wav")), QByteArray("outside"));
}

TEST_F(OfflineRecordingStoreTest, TwoStoresOverOneFolderLoseNoEntry)
{
    OfflineRecordingStore first;
    OfflineRecordingStore second;
    const OfflineTranscriptionItem a = *first.add("a", details(QStringLiteral("a")), std::nullopt);
    const OfflineTranscriptionItem b = *second.add("b", details(QStringLiteral("b")), std::nullopt);
    const OfflineTranscriptionItem c = *first.add("c", details(QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(first.items().size(), 3);

    // Each store sees the other's entries at its next change, and may remove them.
    first.remove(b.id);
    second.remove(a.id);
    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{c.id});
    EXPECT_EQ(second.items().keys(), QList<QUuid>{c.id});
}

TEST_F(OfflineRecordingStoreTest, WritersOnTwoThreadsLoseNoEntry)
{
    constexpr int perWriter = 15;
    OfflineRecordingStore shared;
    const auto writer = [&shared](OfflineRecordingStore *own) {
        for (int index = 0; index < perWriter; ++index) {
            own->add("own", details(QStringLiteral("own")), std::nullopt);
            shared.add("shared", details(QStringLiteral("shared")), std::nullopt);
        }
    };
    OfflineRecordingStore firstOwn;
    OfflineRecordingStore secondOwn;
    std::thread first(writer, &firstOwn);
    std::thread second(writer, &secondOwn);
    first.join();
    second.join();

    const OfflineRecordingStore::Items items = OfflineRecordingStore().items();
    EXPECT_EQ(items.size(), 4 * perWriter);
    for (const OfflineTranscriptionItem &item : items)
        EXPECT_TRUE(QFile::exists(shared.audioFilePath(item)));
}

// A writer killed between making the lock file and writing its process id into it leaves the
// file empty: a start a few seconds later takes it for stale and reads the index, instead of
// waiting for the lock in vain and starting empty.
TEST_F(OfflineRecordingStoreTest, AnEmptyLockFileLeftByAKillDoesNotHoldTheNextStart)
{
    const OfflineTranscriptionItem kept = *OfflineRecordingStore().add("kept", details(QStringLiteral("s")), std::nullopt);
    QFile lock(indexPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    lock.close();

    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{kept.id});
}

TEST_F(OfflineRecordingStoreTest, AChangeThatCouldNotBeWrittenGoesOutWithTheNextWrite)
{
    OfflineRecordingStore store;
    // A folder where the index should be: it cannot be read nor replaced.
    ASSERT_TRUE(QDir().mkpath(indexPath()));
    const OfflineTranscriptionItem first = *store.add("a", details(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.item(first.id), first);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("OfflineRecordingStore persist error: "))) << log.allText().toStdString();

    ASSERT_TRUE(QDir(indexPath()).removeRecursively());
    const OfflineTranscriptionItem second = *store.add("b", details(QStringLiteral("b")), std::nullopt);
    QList<QUuid> expected{first.id, second.id};
    QList<QUuid> keys = OfflineRecordingStore().items().keys();
    std::sort(expected.begin(), expected.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
}

TEST_F(OfflineRecordingStoreTest, AudioThatCannotBeWrittenAddsNothing)
{
    OfflineRecordingStore store;
    ASSERT_TRUE(QDir(store.directory()).removeRecursively());
    // A file where the folder should be.
    testsupport::writeFile(store.directory(), "in the way");
    EXPECT_EQ(store.add("wav", details(QStringLiteral("s")), std::nullopt), std::nullopt);
    EXPECT_TRUE(store.items().isEmpty());
}

// Without a data folder nothing falls back to a shared one: the recording is kept for this run in
// memory, and the store says so.
TEST_F(OfflineRecordingStoreTest, WithoutAFolderRecordingsStayInMemory)
{
    LogCapture log;
    OfflineRecordingStore store{QString()};
    EXPECT_TRUE(log.allText().contains(QStringLiteral("kept in memory for this run only")));
    const std::optional<OfflineTranscriptionItem> kept = store.add(QByteArrayLiteral("RIFF-kept"), details(QStringLiteral("s")),
                                                                   std::nullopt);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(store.directory().isEmpty());
    EXPECT_EQ(store.audioData(*kept), QByteArrayLiteral("RIFF-kept"));
    EXPECT_EQ(store.items().keys(), QList<QUuid>{kept->id});

    store.remove(kept->id);
    EXPECT_FALSE(store.audioData(*kept).has_value());
    EXPECT_TRUE(store.items().isEmpty());
}
